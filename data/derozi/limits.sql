-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Limits of the sample products at the tariff date 2021-09-01, keyed by the product
-- rows' sequence columns (100 x product number + column; Namibia's products 51-56):
-- prdcovrsq 2, prdmxdisq 42, prdsplfsq 26. A child under a funeral benefit is covered
-- for a fixed amount by age (up to 20000), so the children's maximum is at least that.

CREATE TEMP TABLE limit_product (num INTEGER, maxcov REAL, nab INTEGER);
INSERT INTO limit_product VALUES
  (1, 5000000, 0), (2, 3000000, 0), (3, 3000000, 0), (4, 50000, 0), (5, 20000, 0), (6, 30000, 0),
  (51, 4000000, 1), (52, 2500000, 1), (53, 2500000, 1), (54, 40000, 1), (55, 20000, 1), (56, 25000, 1);
CREATE TEMP TABLE limit_age (age INTEGER);
INSERT INTO limit_age
WITH RECURSIVE a(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM a WHERE n < 120) SELECT n FROM a;

-- Covers in rand: minimum, maximum, maximum for professionals and for medical
-- professionals (one and a half and two times the maximum), and for children.
INSERT INTO fpdcoverpf (cvrseqnce, cvrrtedte, cvrmincov, cvrmaxcov, cvrmaxsme, cvrmaxsmp, cvrmaxsac)
SELECT num * 100 + 2, '2021-09-01', CASE WHEN maxcov > 100000 THEN 100000 ELSE 5000 END, maxcov, maxcov * 2,
       maxcov * 1.5, CASE WHEN maxcov > 100000 THEN 0 ELSE 10000 END
  FROM limit_product;

-- Maximum discounts per age next birthday and gender, percentages: 15 below 50 and 10
-- from 50 in South Africa, 20 and 12 in Namibia.
INSERT INTO fpdmaxdspf (madseqnce, madagenxb, madgender, madrtedte, madmaxdis)
SELECT num * 100 + 42, age, gender, '2021-09-01',
       CASE WHEN age < 50 THEN 15 + nab * 5 ELSE 10 + nab * 2 END
  FROM limit_product, limit_age, (SELECT 'M' AS gender UNION ALL SELECT 'F');

-- Minimum and maximum premium factors ("SBF"), percentages.
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra, qexclftrb)
SELECT num * 100 + 26, '2021-09-01', 'SBF', 80 - nab * 5, 120 + nab * 5 FROM limit_product;

-- As-and-when commission of the general row (blank benefit type), which the types
-- without rows of their own (the waiver's "WD") take: the maximum (awcawrate) and the
-- actual rate (awcactual), both percentages as the typed rows, for every commission
-- term 1 to 27 years.
INSERT INTO fsfawcrtpf (awcrtedte, awccomtrm, awcbnftyp, awcawrate, awcactual)
SELECT '2021-09-01', age, '', 8, 3 FROM limit_age WHERE age BETWEEN 1 AND 27;

DROP TABLE limit_age;
DROP TABLE limit_product;
