-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Decrement rates of the sample products at the tariff date 2021-09-01, keyed by the
-- product rows' sequence columns (100 x product number + column; Namibia's products
-- 51-56): prdbasdsq 27, prdaiddsq 28. Rates are yearly probabilities (fractions) per
-- age next birthday 0-120, shaped like an insured population's: a Gompertz-Makeham
-- curve q = 0.0004 + 0.000035 x 1.095^age (at most 1), scaled by product, gender
-- (women 0.75), smoker status ("S" 1.8) and income index (tabled at 0, 50 and 100 with
-- factors 1.15, 1 and 0.9: the higher the index the lower the rate), at most 1, rounded
-- to 6 decimals. A man of 40 who does not smoke has 0.001548 to 0.001978 on the main
-- benefit. Namibia's rates are 10 % higher.

CREATE TEMP TABLE dec_curve (age INTEGER, q REAL);
INSERT INTO dec_curve
WITH RECURSIVE a(n, g) AS (SELECT 0, 1.0 UNION ALL SELECT n + 1, g * 1.095 FROM a WHERE n < 120)
SELECT n, min(0.0004 + 0.000035 * g, 1.0) FROM a;
-- Disability (DALF) and the waiver (WBOL) below the death rates they stand beside; the
-- funeral benefit (WDFB, sold without medical evidence) above them.
CREATE TEMP TABLE dec_product (num INTEGER, scale REAL);
INSERT INTO dec_product VALUES (1, 1.0), (2, 0.6), (3, 0.5), (4, 1.3), (5, 0.3), (6, 1.2),
  (51, 1.1), (52, 0.66), (53, 0.55), (54, 1.43), (55, 0.33), (56, 1.32);
CREATE TEMP TABLE dec_life (gender TEXT, smoker TEXT, factor REAL);
INSERT INTO dec_life VALUES ('M', 'N', 1.0), ('M', 'S', 1.8), ('F', 'N', 0.75), ('F', 'S', 1.35);
CREATE TEMP TABLE dec_index (idx REAL, factor REAL);
INSERT INTO dec_index VALUES (0, 1.15), (50, 1.0), (100, 0.9);

INSERT INTO fpdbasdtpf (basseqnce, basrtedte, basagenxb, basgender, bassmkind, basincidx, basdecrte)
SELECT p.num * 100 + 27, '2021-09-01', c.age, l.gender, l.smoker, i.idx,
       round(min(c.q * p.scale * l.factor * i.factor, 1.0), 6)
  FROM dec_curve c, dec_product p, dec_life l, dec_index i
 ORDER BY p.num, l.gender, l.smoker, c.age, i.idx;

-- AIDS rates of the products priced on decrement rates (WDLS, DALF, WBOL, WDFB; the
-- funeral members price on table values) along calendar years 2002-2030 (later years
-- take the 2030 column), at income indices 0 and 100, per gender, without a smoker
-- split: a hump of 0.0006 at age 35 (women 1.1 times), falling by 4 % a year, scaled
-- by product and income index as above and rounded to 6 decimals; at every age below
-- the base rate of the same life.
CREATE TEMP TABLE dec_year (year INTEGER, factor REAL);
INSERT INTO dec_year
WITH RECURSIVE y(n, f) AS (SELECT 2002, 1.0 UNION ALL SELECT n + 1, f * 0.96 FROM y WHERE n < 2030)
SELECT n, f FROM y;
INSERT INTO fpdaidstpf (aidseqnce, aidrtedte, aidagenxb, aidgender, aidclyear, aidincidx, aiddecrte)
SELECT p.num * 100 + 28, '2021-09-01', c.age, g.gender, y.year, i.idx,
       round(0.0006 * p.scale * g.factor * i.factor * y.factor / (1 + (c.age - 35) * (c.age - 35) / 150.0), 6)
  FROM dec_curve c, dec_product p, dec_year y, dec_index i,
       (SELECT 'M' AS gender, 1.0 AS factor UNION ALL SELECT 'F', 1.1) AS g
 WHERE p.num IN (1, 2, 3, 4, 51, 52, 53, 54) AND i.idx <> 50
 ORDER BY p.num, g.gender, c.age, y.year, i.idx;

DROP TABLE dec_year;
DROP TABLE dec_index;
DROP TABLE dec_life;
DROP TABLE dec_product;
DROP TABLE dec_curve;
