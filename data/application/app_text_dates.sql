-- Application message texts of the date rules (APP_TEXT), in English and Afrikaans.

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('PM1530',
   'The start date lies after the end date.',
   'Die begindatum is na die einddatum.',
   0);
