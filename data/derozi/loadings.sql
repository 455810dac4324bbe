-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Expense loadings, product-row factors, commission factors and the general pricing
-- constants of the sample products at the tariff date 2021-09-01, keyed by the
-- product rows' sequence columns (100 x product number + column; Namibia's products
-- 51-56): prdprofsq 17, prdcomlsq 18, prdstdusq 19, prduwexsq 20, prdclexsq 21,
-- prdcontsq 22, prdlapssq 23, prdincrsq 34, prdloarsq 35, prdlodseq 36. Loading
-- factors and rates are percentages unless said otherwise.

CREATE TEMP TABLE load_product (num INTEGER, nab INTEGER);
INSERT INTO load_product VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0),
  (51, 1), (52, 1), (53, 1), (54, 1), (55, 1), (56, 1);

-- Each loading is a + b x age + c x income index / 100 + d x outstanding term, at least
-- the minimum e (the contingency margin has no term part: its d is a ceiling), a
-- fraction once divided by 100. A man of 40 on ten years of term cover (income index
-- 0) carries about 15 % profit, 11 % expenses and 14 % lapse on those expenses;
-- Namibia's profit margin is a point higher, its other loadings are South Africa's.
-- Profit margin per gender and smoker status: factors a-d and the minimum e.
INSERT INTO fpdmargipf (marseqnce, marrtedte, margender, marsmkind, marclftra, marclftrb, marclftrc, marclftrd,
                        marclftre)
SELECT num * 100 + 17, '2021-09-01', gender, smoker, 12 + nab, 0.05, 1, 0.05, 5
  FROM load_product, (SELECT 'M' AS gender UNION ALL SELECT 'F'), (SELECT 'N' AS smoker UNION ALL SELECT 'S');

-- The six expense loadings, each of its type on its own sequence: sales fee (lapse of
-- the upfront commission) "CLP", stamp duty "STM", underwriting "UXP", claims "CLM",
-- contingency margin "CNT" (ceiling 5) and lapse on expenses "LXP".
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra, qexclftrb, qexclftrc, qexclftrd, qexclftre)
SELECT num * 100 + col, '2021-09-01', typ, a, b, c, d, e
  FROM load_product,
       (SELECT 18 AS col, 'CLP' AS typ, 20 AS a, 0.1 AS b, 0 AS c, 0.1 AS d, 5 AS e
        UNION ALL SELECT 19, 'STM', 0.5, 0, 0, 0, 0
        UNION ALL SELECT 20, 'UXP', 4, 0.02, 0, 0.05, 1
        UNION ALL SELECT 21, 'CLM', 2, 0.01, 0, 0, 0.5
        UNION ALL SELECT 22, 'CNT', 2, 0.02, 0.5, 5, 1
        UNION ALL SELECT 23, 'LXP', 8, 0.1, 0, 0.2, 2);

-- Commission pricing factors.
INSERT INTO fpdpfunfpf (pfuseqnce, pfurtedte, pfufactr1, pfufactr2)
SELECT num * 100 + 34, '2021-09-01', 85 + nab, 12.5 FROM load_product;

-- Assumption set: K rate and CPI (percentages), rand-dollar depreciation rate; the LOA
-- projection rates low and high.
INSERT INTO fpdloarupf (loaseqnce, loartedte, loacmpfrt, loacpirte, loarnddol, loaloarlo, loaloarhi)
SELECT num * 100 + 35, '2021-09-01', 8 + nab * 0.5, 5.5 + nab * 0.5, 3, 4, 10 FROM load_product;

-- Loading factor, as a factor.
INSERT INTO fpdlodfcpf (lofseqnce, loflodfac) SELECT num * 100 + 36, 1.1 + nab * 0.05 FROM load_product;

-- Compulsory growth of the funding option, a percentage.
INSERT INTO fpdcmpgrpf (grwfunopt, grwrtedte, grwcomgrw) VALUES ('STLV', '2021-09-01', 7.5);

-- Commutation factors by outstanding term, package 0 (the tariff's), percentages.
INSERT INTO fpdcomfcpf (cmfrtedte, cnfouttrm, cmfcomfac) VALUES
  ('2021-09-01', 1, 100), ('2021-09-01', 5, 95), ('2021-09-01', 10, 90), ('2021-09-01', 20, 85);

-- General pricing constants (source "DSN"): product-guarantee discount, cash-withdrawal
-- factor, return-of-premium percentage, single-premium interim rate, special-offer
-- discount, growth constants V1 and V2 (as read) and the X fee. The yearly adjustment
-- factor (GRPF/FRAF) is with the product rules.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'GPRD', 'GPRD', 'Product guarantee discount', 'Produkwaarborgafslag', 5, 1, '2021-09-01'),
  ('DSN', 'CWDF', 'CWDF', 'Cash withdrawal factor', 'Kontantonttrekkingsfaktor', 12.5, 1, '2021-09-01'),
  ('DSN', 'POPR', 'POPR', 'Return of premium', 'Terugbetaling van premie', 50, 1, '2021-09-01'),
  ('DSN', 'RASP', 'RASP', 'Single premium interim rate', 'Enkelpremie-tussenkoers', 4.5, 1, '2021-09-01'),
  ('DSN', 'SOGP', 'SOGP', 'Special offer discount', 'Spesiale aanbod-afslag', 10, 1, '2021-09-01'),
  ('DSN', 'CMGF', 'CMGP', 'Growth constant V1', 'Groeikonstante V1', 1.05, 1, '2021-09-01'),
  ('DSN', 'CMGF', 'CMGS', 'Growth constant V2', 'Groeikonstante V2', 0.95, 2, '2021-09-01'),
  ('DSN', 'XFEE', 'XFEE', 'X fee', 'X-fooi', 1.5, 1, '2021-09-01');

DROP TABLE load_product;
