-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Medical requirements of the product range "LNRD" and the tabled rates of the sample
-- products at the tariff date 2021-09-01, keyed by the product rows' sequence columns
-- (100 x product number + column; Namibia's products 51-56): prdfpsseq 54, prdropseq 55.

-- Requirement sequences: 10 x category (1 DTHDIS, 2 INCOME, 3 CRITILL, 4 COMBIN) + 3 x
-- age band + sum-at-risk band + 1, the same in both countries, for either gender and
-- smoker flag, without interactive or option policy, for non-members ("N") and, with
-- 100 added, for members ("Y") of the rewards programme. Age bands: up to 40, 60 and
-- 120; sums at risk (rand): up to 1 000 000, 5 000 000 and 1 000 000 000 000.
CREATE TEMP TABLE req_band (anb INTEGER, ageix INTEGER);
INSERT INTO req_band VALUES (40, 0), (60, 1), (120, 2);
CREATE TEMP TABLE req_sar (sumrsk REAL, sarix INTEGER);
INSERT INTO req_sar VALUES (1000000, 0), (5000000, 1), (1000000000000, 2);
CREATE TEMP TABLE req_cat (catgry TEXT, catix INTEGER);
INSERT INTO req_cat VALUES ('DTHDIS', 1), ('INCOME', 2), ('CRITILL', 3), ('COMBIN', 4);

INSERT INTO frtbkreqpf (rbr2seqnr, rbr2cntryo, rbr2rngcde, rbr2gender, rbr2anb, rbr2issmok, rbr2isint, rbr2isopt,
                        rbr2catgry, rbr2sumrsk, rbr2ovalis)
SELECT catix * 10 + ageix * 3 + sarix + 1 + member.plus, country, 'LNRD', gender, anb, smoker, 'N', 'N', catgry,
       sumrsk, member.flag
  FROM req_band, req_sar, req_cat, (SELECT 'RSA' AS country UNION ALL SELECT 'NAB'),
       (SELECT 'M' AS gender UNION ALL SELECT 'F'), (SELECT 'Y' AS smoker UNION ALL SELECT 'N'),
       (SELECT 'N' AS flag, 0 AS plus UNION ALL SELECT 'Y', 100) AS member;

-- Requirement texts: every sequence asks the questionnaire "A"; the higher age or sum
-- bands add a blood test "B", the highest a medical examination "C".
INSERT INTO fratbookpf (rbsseqnr, rbsrbkey, rbsdsceng, rbsdscafr)
SELECT DISTINCT rbr2seqnr, 'A', 'Personal medical questionnaire', 'Persoonlike mediese vraelys' FROM frtbkreqpf;
INSERT INTO fratbookpf (rbsseqnr, rbsrbkey, rbsdsceng, rbsdscafr)
SELECT DISTINCT rbr2seqnr, 'B', 'Blood test', 'Bloedtoets' FROM frtbkreqpf
 WHERE rbr2anb > 40 OR rbr2sumrsk > 1000000;
INSERT INTO fratbookpf (rbsseqnr, rbsrbkey, rbsdsceng, rbsdscafr)
SELECT DISTINCT rbr2seqnr, 'C', 'Medical examination', 'Mediese ondersoek' FROM frtbkreqpf
 WHERE rbr2anb > 60 OR rbr2sumrsk > 5000000;

DROP TABLE req_cat;
DROP TABLE req_sar;
DROP TABLE req_band;

CREATE TEMP TABLE tv_product (num INTEGER, nab INTEGER);
INSERT INTO tv_product VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0),
  (51, 1), (52, 1), (53, 1), (54, 1), (55, 1), (56, 1);
CREATE TEMP TABLE tv_age (age INTEGER, q REAL);
INSERT INTO tv_age
WITH RECURSIVE a(n, g) AS (SELECT 0, 1.0 UNION ALL SELECT n + 1, g * 1.095 FROM a WHERE n < 120)
SELECT n, min(0.0004 + 0.000035 * g, 1.0) FROM a;

-- Tabled risk rates of the funeral members (TDCH, WDEF), which the engine divides by
-- 11.5 to a monthly rate per 10 000 of cover: a year's claims per 10 000 of cover, per
-- age next birthday and gender, 1.5 times the decrement curve of decrements.sql
-- (women 0.75, members are not underwritten), at most 10 000, rounded to 2 decimals;
-- Namibia's 10 % higher.
INSERT INTO fpdfubprpf (fubfubseq, fubrtedte, fubgender, fubagenxb, fubcrrrte)
SELECT num * 100 + 54, '2021-09-01', gender, age, round(10000 * min(q * factor * 1.5 * (1 + nab * 0.1), 1), 2)
  FROM tv_product, tv_age, (SELECT 'M' AS gender, 1.0 AS factor UNION ALL SELECT 'F', 0.75);

-- Return-of-premium pricing rates, percentages, per age next birthday, of the
-- disability rider DALF under the main benefit WDLS.
INSERT INTO fpdroppdpf (ropropseq, roprtedte, ropagenxb, roptabcde, ropprcrte)
SELECT num * 100 + 55, '2021-09-01', age, 'WDLS', round(5 + age * 0.1 + nab * 0.5, 4)
  FROM tv_product, tv_age WHERE num IN (2, 52);

DROP TABLE tv_age;
DROP TABLE tv_product;
