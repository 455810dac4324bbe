-- Application message texts of the adviser profile screen (APP_TEXT), in English and
-- Afrikaans. PREPBY.1: the broker check got a reply without a response code, which
-- verifies nothing.

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('PREPBY.1',
   'The broker codes could not be verified: the service gave no answer for them. Please try again later.',
   'Die makelaarskodes kon nie geverifieer word nie: die diens het geen antwoord daarvoor gegee nie. Probeer asseblief later weer.',
   0);
