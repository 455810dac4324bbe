-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Adjustment factors and discounts of the sample products at the tariff date
-- 2021-09-01, keyed by the product rows' sequence columns (100 x product number +
-- column; Namibia's products 51-56): prdqxadsq 46, prdsmkasq 47, prdodlseq 43,
-- prdadissq 41. All values are percentages.

CREATE TEMP TABLE adj_product (num INTEGER, nab INTEGER);
INSERT INTO adj_product VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0),
  (51, 1), (52, 1), (53, 1), (54, 1), (55, 1), (56, 1);
CREATE TEMP TABLE adj_age (age INTEGER);
INSERT INTO adj_age
WITH RECURSIVE a(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM a WHERE n < 120) SELECT n FROM a;

-- Smoker and gender (female) adjustments of the rates.
INSERT INTO fpdqxadjpf (qxaseqnce, qxartedte, qxasmkadj, qxamaladj)
SELECT num * 100 + 46, '2021-09-01', 25 + nab * 5, -5 + nab FROM adj_product;

-- Smoker adjustment per age next birthday: smokers "S" pay more, non-smokers "N" less.
INSERT INTO fpdsmkadpf (smkseqnce, smkrtedte, smkagenxb, smksmkind, smkadjpct)
SELECT num * 100 + 47, '2021-09-01', age, 'S', 20 + nab * 2 FROM adj_product, adj_age;
INSERT INTO fpdsmkadpf (smkseqnce, smkrtedte, smkagenxb, smksmkind, smkadjpct)
SELECT num * 100 + 47, '2021-09-01', age, 'N', -1.5 FROM adj_product, adj_age;

-- Occupational loadings by occupation class 1-4, of the base and the AIDS rates.
INSERT INTO fpdocdispf (odlseqnce, odlrtedte, odlocccls, odldectyp, odlbasrte)
SELECT num * 100 + 43, '2021-09-01', cls, typ, pct + nab * 5
  FROM adj_product,
       (SELECT '1' AS cls, 'BASE' AS typ, 0 AS pct UNION ALL SELECT '2', 'BASE', 10
        UNION ALL SELECT '3', 'BASE', 25 UNION ALL SELECT '4', 'BASE', 50
        UNION ALL SELECT '1', 'AIDS', 0 UNION ALL SELECT '2', 'AIDS', 5
        UNION ALL SELECT '3', 'AIDS', 10 UNION ALL SELECT '4', 'AIDS', 20);

-- Discounts of the actual-discount sequence: the guarantee discount of holders of a
-- KSTI short-term policy ("KSX") by upper age band, per gender.
INSERT INTO fpdtmdispf (tdsadissq, tdsdistyp, tdsgender, tdsagenxb, tdsageidx, tdsrtedte, tdsdisrte)
SELECT num * 100 + 41, 'KSX', gender, band, 0, '2021-09-01', pct + nab
  FROM adj_product, (SELECT 'M' AS gender UNION ALL SELECT 'F'),
       (SELECT 35 AS band, 10 AS pct UNION ALL SELECT 50, 7.5 UNION ALL SELECT 65, 5 UNION ALL SELECT 120, 2.5);

-- A special group of intermediaries: profit margin and underwriting percentage.
INSERT INTO SPECIALGROUPLOADINGS (BrokerageCode, BrokerhouseCode, TableCode, ProfitMargin, UnderwritingPerc) VALUES
  ('SG0001', 'BH01', 'WDLS', 12, 3), ('SG0001', 'BH01', 'DALF', 10, 2);

DROP TABLE adj_age;
DROP TABLE adj_product;
