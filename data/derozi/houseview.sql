-- SAMPLE DATA, written for this project: not the insurer's product model.
-- House-view answers of two sample quotes.
INSERT INTO HOUSE_VIEW_ANSWERS VALUES
  ('HV0001', '', 'CONTRACT', 'Y'),
  ('HV0001', '10', 'RELATED', 'N'),
  ('HV0001', '2', 'RELATED', 'Y'),
  ('HV0001', '2', 'SAMEHOME', 'Y'),
  ('HV0002', '', 'CONTRACT', 'N');
