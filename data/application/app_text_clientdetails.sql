-- Application message texts of the client details editor (APP_TEXT), in English and
-- Afrikaans. CRMDET.1: the client row could still not be written after its tries, so
-- nothing was saved.
INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('CRMDET.1',
   'The client details could not be saved. Please try again.',
   'Die kliënt se besonderhede kon nie gestoor word nie. Probeer asseblief weer.',
   0);
