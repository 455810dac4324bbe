-- Application message texts of the package notices shown when a quote is opened.
-- DSNMSG.01: an adviser of the contingent-liability house opens a contingent-liability
-- quote (the ROZ suretyship package's description, then the quote's package's).
-- DSNMSG.02: another adviser opens a ROZ suretyship quote (the quote's package's
-- description, then the contingent-liability package's).
INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNMSG.01',
   'Your house quotes the %s package instead of the %s package. Please start a new quote with the package your house quotes.',
   'U huis kwoteer die %s-pakket in plaas van die %s-pakket. Begin asseblief ''n nuwe kwotasie met die pakket wat u huis kwoteer.',
   0);

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNMSG.02',
   'The %s package is not offered to your house. Please quote the %s package instead.',
   'Die %s-pakket word nie aan u huis aangebied nie. Kwoteer asseblief eerder die %s-pakket.',
   0);
