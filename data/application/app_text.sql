-- Application message texts by code, in English and Afrikaans (APP_TEXT).
-- Texts may hold Format placeholders ("%s", "%d") that the callers fill.
-- HELP_CTX is read with the text and not used.

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DAO.1',
   'An error occurred while updating the quote.',
   '''n Fout het voorgekom terwyl die kwotasie bygewerk is.',
   0);

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.98',
   'Please enter the applicant''s date of birth.',
   'Voer asseblief die aansoeker se geboortedatum in.',
   0);

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('SP.QUOT.10',
   'The quote could not be processed. Please try again.',
   'Die kwotasie kon nie verwerk word nie. Probeer asseblief weer.',
   0);

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.127',
   'The age of %s changes before the end of the inception month; the premium is worked out on the age at inception.',
   'Die ouderdom van %s verander voor die einde van die aanvangsmaand; die premie word op die ouderdom by aanvang bereken.',
   0);
