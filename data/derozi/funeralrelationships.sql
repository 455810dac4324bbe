-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Relationships of the funeral benefit's members to the main life: children (CHLD) and
-- extended family (FAML). Their codes differ from the FREL codes, so a stored code
-- names one kind.
INSERT INTO fcodepf (CODCDETYP, CODCODE, CODCDEID1, CODCDEID2, CODCDEID3, CODCDEDSC, CODALTDS1) VALUES
  ('CHLD', 'DAUG', '', '', '', 'Daughter', 'Dogter'),
  ('CHLD', 'SON', '', '', '', 'Son', 'Seun'),
  ('FAML', 'BROT', '', '', '', 'Brother', 'Broer'),
  ('FAML', 'FATH', '', '', '', 'Father', 'Vader'),
  ('FAML', 'MOTH', '', '', '', 'Mother', 'Moeder'),
  ('FAML', 'SIST', '', '', '', 'Sister', 'Suster');
