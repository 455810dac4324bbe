-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Application sections of quotes from the normal source ("NORM", the source of a new
-- quote), with requirement texts that carry the order of their section: the texts are
-- shown sorted by that digit (the last character when it is a digit, else the first
-- digit in the text). The rewards programme's requirements are filed under "OVRQ".
INSERT INTO fappreqspf (aprqsource, aprqtabcde, aprqisint, aprqsectno) VALUES
  ('NORM', 'WDLS', 'N', 'R01'), ('NORM', 'WDLS', 'N', 'R03'),
  ('NORM', 'WDLS', 'Y', 'R01'), ('NORM', 'WDLS', 'Y', 'R05'),
  ('NORM', 'DALF', 'N', 'R02'), ('NORM', 'DALF', 'N', 'R03'),
  ('NORM', 'DALF', 'Y', 'R02'),
  ('NORM', 'WDFB', 'N', 'R04'),
  ('NORM', 'OVRQ', 'N', 'R06'), ('NORM', 'OVRQ', 'Y', 'R07');

INSERT INTO frtebkrqpf (rbrrequire, rbrdsceng, rbrdscafr) VALUES
  ('R01', 'Personal details of the life assured (section 1)', 'Persoonlike besonderhede van die versekerde lewe (afdeling 1)'),
  ('R02', 'Section 3 occupation, then the income of part 2', 'Afdeling 3 beroep, dan die inkomste van deel 2'),
  ('R03', 'Medical questions 4', 'Mediese vrae 4'),
  ('R04', 'Funeral members (section 5)', 'Begrafnislede (afdeling 5)'),
  ('R05', 'Interactive underwriting 3', 'Interaktiewe onderskrywing 3'),
  ('R06', 'Rewards programme membership 6', 'Belonningsprogram-lidmaatskap 6'),
  ('R07', 'Rewards programme and fitness assessment 7', 'Belonningsprogram en fiksheidsbepaling 7');
