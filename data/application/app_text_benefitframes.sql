-- Application message texts of the rider grid: Remove without a rider, and the removal
-- question.
INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.38',
   'This benefit has no ancillary benefits to remove.',
   'Hierdie voordeel het geen byvoordele om te verwyder nie.',
   0),
  ('DSNVAL.46',
   'Are you sure you want to remove the selected ancillary benefit?',
   'Is u seker u wil die gekose byvoordeel verwyder?',
   0);
