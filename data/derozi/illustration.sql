-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The maximum gross rates of the illustration at the tariff date, yearly rates in
-- per cent as the proposal shows them: "LOWR" caps the low projection rate, "HIGR"
-- the high one.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'MXGR', 'LOWR', 'Maximum low gross rate', 'Maksimum lae bruto koers', 8, 1, '2021-09-01'),
  ('DSN', 'MXGR', 'HIGR', 'Maximum high gross rate', 'Maksimum hoë bruto koers', 12, 2, '2021-09-01');
