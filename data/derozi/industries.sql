-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Two industries.
INSERT INTO fpdgrpindpf (INDCDE, INDDESCE, inddesca) VALUES
  ('MIN', 'Mining', 'Mynbou'),
  ('AGR', 'Agriculture', 'Landbou');
