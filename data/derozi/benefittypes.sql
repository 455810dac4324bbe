-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Texts of the sample benefit (term) types.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'BNFT', 'TR', 'Term cover', 'Termyndekking', 0, 1, '2021-09-01'),
  ('DSN', 'BNFT', 'DT', 'Disability cover', 'Ongeskiktheidsdekking', 0, 2, '2021-09-01'),
  ('DSN', 'BNFT', 'WD', 'Waiver of premium', 'Premieafstanddoening', 0, 3, '2021-09-01'),
  ('DSN', 'BNFT', 'FB', 'Funeral cover', 'Begrafnisdekking', 0, 4, '2021-09-01'),
  ('DSN', 'BNFT', 'FC', 'Children', 'Kinders', 0, 5, '2021-09-01'),
  ('DSN', 'BNFT', 'FE', 'Extended family', 'Uitgebreide familie', 0, 6, '2021-09-01');
