-- Application message texts of the quote editor's validation companion. A code that
-- another group of texts also brings is kept as the first file gave it.
INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.48',
   'Please enter the insured amount of the future cover rider.',
   'Voer asseblief die versekerde bedrag van die toekomstige dekking-byvoordeel in.',
   0);
