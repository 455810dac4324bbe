-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Factor vectors of the sample products at the tariff date 2021-09-01, keyed by the
-- product rows' sequence columns (100 x product number + column; Namibia's products
-- 51-56): prdacclsq 32, prdbdfseq 33. All factors are percentages, per age next
-- birthday 0-120 or per policy duration.

CREATE TEMP TABLE fv_product (num INTEGER, nab INTEGER);
INSERT INTO fv_product VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0),
  (51, 1), (52, 1), (53, 1), (54, 1), (55, 1), (56, 1);
CREATE TEMP TABLE fv_age (age INTEGER);
INSERT INTO fv_age
WITH RECURSIVE a(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM a WHERE n < 120) SELECT n FROM a;

-- Accelerator factors of the base and AIDS decrements, under a main benefit of term
-- type TR (life cover) or FB (funeral).
INSERT INTO fpdacctrpf (accseqnce, accrtedte, accagenxb, accdectyp, acccarprd, accfactor)
SELECT num * 100 + 32, '2021-09-01', age, dectyp, carprd, CASE dectyp WHEN 'BASE' THEN 100 ELSE 105 END + nab
  FROM fv_product, fv_age, (SELECT 'BASE' AS dectyp UNION ALL SELECT 'AIDS'),
       (SELECT 'TR' AS carprd UNION ALL SELECT 'FB')
 ORDER BY num, dectyp, carprd, age;

-- Base select discounts of the first three policy years (durations 0, 1, 2) at the
-- age reached.
INSERT INTO fpdbasdspf (bdfseqnce, bdfrtedte, bdfagenxb, bdfduratn, bdfdiscnt)
SELECT num * 100 + 33, '2021-09-01', age + dur, dur, pct
  FROM fv_product, fv_age, (SELECT 0 AS dur, 30 AS pct UNION ALL SELECT 1, 20 UNION ALL SELECT 2, 10)
 WHERE age + dur <= 120
 ORDER BY num, age, dur;

-- Marital permanent discounts per marital status (1 single, 2 divorced, 3 married)
-- and gender; no product sequence.
INSERT INTO fpdmardepf (mrtrtedte, mrtagenxb, mrtmarsts, mrtgender, mrtdecfct)
SELECT '2021-09-01', age, sts, gender, CASE sts WHEN 3 THEN 5 WHEN 2 THEN 1 ELSE 2 END
  FROM fv_age, (SELECT 1 AS sts UNION ALL SELECT 2 UNION ALL SELECT 3), (SELECT 'M' AS gender UNION ALL SELECT 'F')
 ORDER BY sts, gender, age;

-- Select discounts of the AIDS decrement per policy duration 0-120.
INSERT INTO fpdaiddspf (adfrtedte, adfduratn, adfdiscnt)
SELECT '2021-09-01', age, CASE age WHEN 0 THEN 25 WHEN 1 THEN 15 WHEN 2 THEN 5 ELSE 0 END FROM fv_age;

DROP TABLE fv_age;
DROP TABLE fv_product;
