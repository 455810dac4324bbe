-- SAMPLE DATA, written for this project: not the insurer's product model.
-- What a projection of the sample products reads besides the rows of loadings.sql and
-- fees.sql (LOA rates, cash-withdrawal factor, X fee, return-of-premium share,
-- surrender penalties): guaranteed interest, the tax credit of each tax status and the
-- CPI premium allowance, at the tariff date 2021-09-01.

-- Guaranteed interest by cash-value indicator, a percentage a year, keyed by the
-- product rows' prdguarsq (100 x product number + 49; Namibia's products 51-56).
-- Namibia's rates are a quarter point higher, so a country switch shows.
CREATE TEMP TABLE guarantee_product (num INTEGER, nab INTEGER);
INSERT INTO guarantee_product VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0),
  (51, 1), (52, 1), (53, 1), (54, 1), (55, 1), (56, 1);
INSERT INTO fpdguainpf (guaseqnce, guartedte, guachsind, guaintrte)
SELECT num * 100 + 49, '2021-09-01', cash, rate + nab * 0.25
  FROM guarantee_product, (SELECT 'N' AS cash, 5 AS rate UNION ALL SELECT 'Y', 4.5);
DROP TABLE guarantee_product;

-- Tax credit on commission: the general code "TAX" + tax status names the tax class,
-- whose factor is a percentage.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'TAXN', 'IND', 'Individual', 'Individu', 0, 1, '2021-09-01'),
  ('DSN', 'TAXM', 'RTF', 'Retirement fund', 'Uittreefonds', 0, 1, '2021-09-01'),
  ('DSN', 'TAXS', 'CMP', 'Company', 'Maatskappy', 0, 1, '2021-09-01'),
  ('DSN', 'TAXK', 'CMP', 'Company', 'Maatskappy', 0, 1, '2021-09-01'),
  ('DSN', 'TAXP', 'IND', 'Individual', 'Individu', 0, 1, '2021-09-01');
INSERT INTO fpdtaxrfpf (taxrtedte, taxtaxsts, taxtaxfac) VALUES
  ('2021-09-01', 'IND', 18), ('2021-09-01', 'RTF', 0), ('2021-09-01', 'CMP', 28);

-- The CPI premium increase allowance of the tariff, a percentage (one row for every
-- product; its sequence is not read).
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra) VALUES (0, '2021-09-01', 'VIA', 80);
