-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Application sections per source, table code and interactive flag, the requirement
-- texts of the sections, and the requirements of an agent type and tax status.
INSERT INTO fappreqspf (aprqsource, aprqtabcde, aprqisint, aprqsectno) VALUES
  ('ADV', 'WDLS', 'N', 'A01'), ('ADV', 'WDLS', 'N', 'A04'), ('ADV', 'WDLS', 'N', 'A02'),
  ('ADV', 'WDLS', 'Y', 'A01'),
  ('ADV', 'DALF', 'N', 'A02'), ('ADV', 'DALF', 'N', 'A03'),
  ('ADV', 'WDLE', 'N', 'A01'), ('ADV', 'WDLE', 'N', 'A03');

INSERT INTO frtebkrqpf (rbrrequire, rbrdsceng, rbrdscafr) VALUES
  ('A01', 'Copy of the identity document', 'Afskrif van die identiteitsdokument'),
  ('A02', 'Proof of income', 'Bewys van inkomste'),
  ('A03', 'Doctor''s report', 'Doktersverslag'),
  ('A04', 'Bank statement', 'Bankstaat'),
  ('T01', 'Tax clearance certificate', 'Belastingklaringsertifikaat');

INSERT INTO ftaxsreqpf (tsdrinttyp, tsdrtaxsts, tsdrreqkey) VALUES
  ('BRK', 'N', 'T01'), ('BRK', 'N', 'A01'), ('BRK', 'S', 'A02');
