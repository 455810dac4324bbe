-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The Pulsewise scores the client details editor offers.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'PLSE', '1', 'No score', 'Geen telling', 1, 1, '2021-09-01'),
  ('DSN', 'PLSE', '2', 'Score 1 to 49', 'Telling 1 tot 49', 2, 2, '2021-09-01'),
  ('DSN', 'PLSE', '3', 'Score 50 to 79', 'Telling 50 tot 79', 3, 3, '2021-09-01'),
  ('DSN', 'PLSE', '4', 'Score 80 and above', 'Telling 80 en hoer', 4, 4, '2021-09-01');
