-- SAMPLE DATA, written for this project: not the insurer's product model.
-- What the rules of the sample products read besides their rates: cover categories
-- (by table code), option codes, tax statuses, lives assured (prdcrolsq 100 x product
-- + 6; Namibia's products 51-56), general values, active-life discount rates and the
-- report text of the package.
INSERT INTO fpdcatcvpf (ccvtabcde, ccvseqnce, ccvmxgrcov, ccvmxpoamt, ccvmxpmamt, ccvstudmx, ccvexcpt, ccvsagrps) VALUES
  ('WDLS', 1, 10000000, 15000000, 20000000, 1000000, 0, 'Life cover'),
  ('DALF', 2, 5000000, 7500000, 10000000, 500000, 0, 'Disability cover'),
  ('WBOL', 4, 5000000, 7500000, 10000000, 500000, 0, 'Premium waivers'),
  ('WDFB', 5, 100000, 100000, 100000, 50000, 0, 'Funeral cover'),
  ('TDCH', 6, 30000, 30000, 30000, 20000, 0, 'Funeral cover for children'),
  ('WDEF', 8, 50000, 50000, 50000, 30000, 0, 'Funeral cover for extended family');

INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'UDWC', 'P', 'Paramedical', 'Paramedies', 0, 1, '2021-09-01'),
  ('DSN', 'UDWC', 'A', 'Assessed', 'Geassesseer', 0, 2, '2021-09-01'),
  ('DSN', 'GUAO', 'LONG', 'Long guarantee', 'Lang waarborg', 0, 1, '2021-09-01'),
  ('DSN', 'GUAO', 'SHRT', 'Short guarantee', 'Kort waarborg', 0, 2, '2021-09-01'),
  ('DSN', 'GUAO', 'CAPP', 'Capped premium', 'Beperkte premie', 0, 3, '2021-09-01'),
  ('DSN', 'GUAO', 'NONE', 'No guarantee', 'Geen waarborg', 0, 4, '2021-09-01'),
  ('DSN', 'GRWO', 'NON', 'No growth', 'Geen groei', 0, 1, '2021-09-01'),
  ('DSN', 'GRWI', 'NONE', 'None', 'Geen', 0, 1, '2021-09-01'),
  ('DSN', 'TAX', 'N', 'Normal', 'Normaal', 0, 1, '2021-09-01'),
  ('DSN', 'GRPF', 'MIGS', 'Minimum group size', 'Minimum groepgrootte', 5, 1, '2021-09-01'),
  ('DSN', 'GRPF', 'FRAF', 'Frequency adjustment', 'Frekwensie-aanpassing', 1.05, 2, '2021-09-01'),
  ('DSN', 'CONF', 'MNPR', 'Minimum contract premium', 'Minimum kontrakpremie', 100, 1, '2021-09-01'),
  -- The minimum contractual premium of a quote without an investment (MNPR: with one).
  ('DSN', 'CONF', 'MPRM', 'Minimum contractual premium', 'Minimum kontraktuele premie', 150, 2, '2021-09-01');

INSERT INTO fpdcorolpf (croseqnce, crortedte, crorolcde, cromaxrol, croexcptn) VALUES
  ( 106, '2021-09-01', 'LASS', 1, ''), ( 406, '2021-09-01', 'LASS', 10, 'FAM'),
  (5106, '2021-09-01', 'LASS', 1, ''), (5406, '2021-09-01', 'LASS', 8, 'FAM');

-- Active-life discount percentages: education (PROF, by level), marital status (MARS)
-- and body-mass index (BMI, by the highest index of the band).
INSERT INTO fpdinratpf (inrdiscde, inrgender, inrratcde, inrcntryo, inrdisper)
SELECT kind, gender, code, country, rate FROM
  (SELECT 'PROF' AS kind, 1 AS code, 0 AS rate UNION ALL SELECT 'PROF', 2, 2 UNION ALL SELECT 'PROF', 3, 4
   UNION ALL SELECT 'MARS', 1, 0 UNION ALL SELECT 'MARS', 2, 2
   UNION ALL SELECT 'BMI', 25, 5 UNION ALL SELECT 'BMI', 30, 2 UNION ALL SELECT 'BMI', 99, 0),
  (SELECT 'M' AS gender UNION ALL SELECT 'F'),
  (SELECT 'RSA' AS country UNION ALL SELECT 'NAB');

INSERT INTO fpdproduct (code, descre, descra) VALUES (0, 'Lumora Life', 'Lumora Lewe');
