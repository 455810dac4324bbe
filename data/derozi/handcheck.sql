-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Rates of a hand-check variant of WDLS (package 8, sequences 800 + column number of
-- the product row; the product row itself is added by the test that prices it, so the
-- shipped line keeps its twelve products): a flat claim rate, 7 % interest, and
-- loadings, fees and commission factors chosen so that a term cover of 1 000 000 over
-- 3 years for a life of 40 costs 274.51 a month by hand. Percentages unless said
-- otherwise.

-- Claim rate 0.2 % at every age, both genders, smoker and non-smoker, income index 50.
INSERT INTO fpdbasdtpf (basseqnce, basrtedte, basagenxb, basgender, bassmkind, basincidx, basdecrte)
WITH RECURSIVE a(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM a WHERE n < 120)
SELECT 827, '2021-09-01', n, g, s, 50, 0.002
  FROM a, (SELECT 'M' AS g UNION ALL SELECT 'F'), (SELECT 'N' AS s UNION ALL SELECT 'S');

-- Interest 7 % a year to age 120 (guarantee option "N").
INSERT INTO fpdlardrpf (rdrseqnce, rdrupagel, rdrguarop, rdrintrte, rdrfunrte, rdrguarte, rdrdisrte, rdragrrte, rdrpgrrte)
VALUES (848, 120, 'N', 7, 0, 0, 0, 0, 0);

-- Loadings as flat factors a (the other factors and the minimum 0): underwriting 5,
-- stamp duty 0, claims 2, contingency 1, lapse on expenses 10, lapse on commission 25;
-- profit margin 15 for both genders and smoker statuses.
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra, qexclftrb, qexclftrc, qexclftrd, qexclftre) VALUES
  (818, '2021-09-01', 'CLP', 25, 0, 0, 0, 0), (819, '2021-09-01', 'STM', 0, 0, 0, 0, 0),
  (820, '2021-09-01', 'UXP', 5, 0, 0, 0, 0), (821, '2021-09-01', 'CLM', 2, 0, 0, 0, 0),
  (822, '2021-09-01', 'CNT', 1, 0, 0, 0, 0), (823, '2021-09-01', 'LXP', 10, 0, 0, 0, 0);
INSERT INTO fpdmargipf (marseqnce, marrtedte, margender, marsmkind, marclftra, marclftrb, marclftrc, marclftrd,
                        marclftre)
SELECT 817, '2021-09-01', g, s, 15, 0, 0, 0, 0
  FROM (SELECT 'M' AS g UNION ALL SELECT 'F'), (SELECT 'N' AS s UNION ALL SELECT 'S');

-- No policy fee on the element; fixed premium fee 5 (as stored), DC factor 7.35,
-- variable fee 2, minimum and maximum fee shares 50 and 80.
INSERT INTO fpdfixbfpf (fblseqnce, fblrtedte, fblunwopt, fblfeeval) VALUES (850, '2021-09-01', 'P', 0);
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra) VALUES
  (824, '2021-09-01', 'FIX', 5), (825, '2021-09-01', 'DCF', 7.35);
INSERT INTO fpdvarbfpf (vblseqnce, vblrtedte, vblfactor) VALUES (851, '2021-09-01', 2);
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra, qexclftrb) VALUES (826, '2021-09-01', 'SBF', 50, 80);

-- Maximum as-and-when commission of term cover ("TR"), per cent, for terms 1 to 10,
-- and the product line's default upfront share of 40 %: with VAT 15 % the commission
-- factors come to 0.069 as and when and 0.0575 upfront.
INSERT INTO fsfawcrtpf (awcrtedte, awccomtrm, awcbnftyp, awcawrate, awcactual)
WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < 10)
SELECT '2021-09-01', n, 'TR', 10, 3 FROM t;
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'UFCO', 'UFCO', 'Default upfront commission', 'Verstek vooraf-kommissie', 40, 1, '2021-09-01');

-- Cover limit of the variant.
INSERT INTO fpdcoverpf (cvrseqnce, cvrrtedte, cvrmincov, cvrmaxcov, cvrmaxsme, cvrmaxsmp, cvrmaxsac)
VALUES (802, '2021-09-01', 100000, 5000000, 10000000, 7500000, 0);
