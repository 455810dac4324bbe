-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Decrement rates of the sample products at the tariff date 2021-09-01, keyed by the
-- product rows' sequence columns (100 x product number + column; Namibia's products
-- 51-56): prdbasdsq 27, prdaiddsq 28. Rates are yearly probabilities (fractions) per
-- age next birthday 0-120: a geometric curve from 0.0004 at age 0, growing 8.5 % a
-- year up to 1, scaled by product, gender (women 0.8), smoker status ("S" 1.6) and
-- income index (tabled at 0, 50 and 100: the higher the index the lower the rate).
-- Namibia's rates are 10 % higher.

CREATE TEMP TABLE dec_curve (age INTEGER, q REAL);
INSERT INTO dec_curve
WITH RECURSIVE a(n, q) AS (SELECT 0, 0.0004 UNION ALL SELECT n + 1, min(q * 1.085, 1.0) FROM a WHERE n < 120)
SELECT n, q FROM a;
CREATE TEMP TABLE dec_product (num INTEGER, scale REAL);
INSERT INTO dec_product VALUES (1, 1.0), (2, 0.6), (3, 0.5), (4, 1.0), (5, 0.3), (6, 1.2),
  (51, 1.1), (52, 0.66), (53, 0.55), (54, 1.1), (55, 0.33), (56, 1.32);
CREATE TEMP TABLE dec_life (gender TEXT, smoker TEXT, factor REAL);
INSERT INTO dec_life VALUES ('M', 'N', 1.0), ('M', 'S', 1.6), ('F', 'N', 0.8), ('F', 'S', 1.28);
CREATE TEMP TABLE dec_index (idx REAL, factor REAL);
INSERT INTO dec_index VALUES (0, 1.2), (50, 1.0), (100, 0.8);

INSERT INTO fpdbasdtpf (basseqnce, basrtedte, basagenxb, basgender, bassmkind, basincidx, basdecrte)
SELECT p.num * 100 + 27, '2021-09-01', c.age, l.gender, l.smoker, i.idx,
       round(min(c.q * p.scale * l.factor * i.factor, 1.0), 8)
  FROM dec_curve c, dec_product p, dec_life l, dec_index i
 ORDER BY p.num, l.gender, l.smoker, c.age, i.idx;

-- AIDS rates of the life and disability cover along calendar years 2002-2040 (later
-- years take the 2040 column), at income indices 0 and 100, per gender, without a
-- smoker split: a hump around age 35 that falls by 4 % a year.
CREATE TEMP TABLE dec_year (year INTEGER, factor REAL);
INSERT INTO dec_year
WITH RECURSIVE y(n, f) AS (SELECT 2002, 1.0 UNION ALL SELECT n + 1, f * 0.96 FROM y WHERE n < 2040)
SELECT n, f FROM y;
INSERT INTO fpdaidstpf (aidseqnce, aidrtedte, aidagenxb, aidgender, aidclyear, aidincidx, aiddecrte)
SELECT p.num * 100 + 28, '2021-09-01', c.age, g.gender, y.year, i.idx,
       round(0.004 * p.scale * g.factor * i.factor * y.factor / (1 + (c.age - 35) * (c.age - 35) / 150.0), 8)
  FROM dec_curve c, dec_product p, dec_year y, dec_index i,
       (SELECT 'M' AS gender, 1.0 AS factor UNION ALL SELECT 'F', 1.1) AS g
 WHERE p.num IN (1, 2, 51, 52) AND i.idx <> 50
 ORDER BY p.num, g.gender, c.age, y.year, i.idx;

DROP TABLE dec_year;
DROP TABLE dec_index;
DROP TABLE dec_life;
DROP TABLE dec_product;
DROP TABLE dec_curve;
