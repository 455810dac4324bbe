-- The proposal's messages when a quote has insured lives but no benefits yet.

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.44',
   'The quote has no benefits yet. Please add at least one benefit before you open the proposal.',
   'Die kwotasie het nog geen voordele nie. Voeg asseblief ten minste een voordeel by voordat u die voorstel oopmaak.',
   0);

INSERT INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.50',
   'Please complete the insured life''s details and add a benefit before you open the proposal.',
   'Voltooi asseblief die versekerde lewe se besonderhede en voeg ''n voordeel by voordat u die voorstel oopmaak.',
   0);
