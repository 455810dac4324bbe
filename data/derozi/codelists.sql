-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Step terms (years) and waiting periods (months) as general codes, and the waiting-period
-- groups of the disability rider DALF (prdwtgpsq 100 x product + 7; Namibia product 52).
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'STPT', '0', 'No step', 'Geen trap', 0, 1, '2021-09-01'),
  ('DSN', 'STPT', '5', '5 years', '5 jaar', 5, 2, '2021-09-01'),
  ('DSN', 'STPT', '10', '10 years', '10 jaar', 10, 3, '2021-09-01'),
  ('DSN', 'WPER', '1', '1 month', '1 maand', 1, 1, '2021-09-01'),
  ('DSN', 'WPER', '3', '3 months', '3 maande', 3, 2, '2021-09-01'),
  ('DSN', 'WPER', '12', '12 months', '12 maande', 12, 3, '2021-09-01');

INSERT INTO fpdwtgrupf (wtgseqnce, wtgrtedte, wtgwtgprd) VALUES
  ( 207, '2021-09-01', '1'), ( 207, '2021-09-01', '3'),
  (5207, '2021-09-01', '3'), (5207, '2021-09-01', '12');
