-- SAMPLE DATA, written for this project: not the insurer's texts.
-- Product-model messages by code, English and Afrikaans. Messages raised with
-- parameters get them appended (": " and the parameters); the ones shown through the
-- formatted message dialogs carry %s placeholders for theirs.
INSERT INTO FPDERRPF (ERRMSGID, ERRMSGENG, ERRMSGAFR) VALUES
  ('PM0135', 'Please complete the name and surname of the applicant before adding role players.',
             'Voltooi asseblief die naam en van van die aansoeker voordat rolspelers bygevoeg word.'),
  ('PM0139', 'This benefit is already on the policy for the life',
             'Hierdie voordeel is reeds op die polis vir die lewe'),
  ('PM0150', 'Every benefit already has a cover amount; there is nothing left to solve for the premium.',
             'Elke voordeel het reeds ''n dekkingsbedrag; daar is niks oor om vir die premie op te los nie.'),
  ('PM0156', 'The premium entered is too small to cover the fixed premiums and fees of the benefits.',
             'Die premie wat ingevoer is, is te klein vir die vaste premies en fooie van die voordele.'),
  ('PM0158', 'This benefit may be added only once for the life.',
             'Hierdie voordeel mag slegs een keer vir die lewe bygevoeg word.'),
  ('PM0159', 'This waiver may be added only once for the life.',
             'Hierdie premieafstanddoening mag slegs een keer vir die lewe bygevoeg word.'),
  ('PM0162', 'No riders may be added to this benefit',
             'Geen bylaes mag by hierdie voordeel gevoeg word nie'),
  ('PM0163', 'No more benefits may be added for a life that is the second life of a benefit.',
             'Geen verdere voordele mag bygevoeg word vir ''n lewe wat die tweede lewe van ''n voordeel is nie.'),
  ('PM4008', 'The age of the life is above the limit of this special quote.',
             'Die ouderdom van die lewe is bo die limiet van hierdie spesiale kwotasie.'),
  ('PM6004', 'The cover of %s has been limited to %s.',
             'Die dekking van %s is beperk tot %s.'),
  ('PM6023', 'The rider term has been shortened to end at the highest expiry age of %s.',
             'Die termyn van die bylae is verkort om by die hoogste vervalouderdom van %s te eindig.'),
  ('PM6024', 'The rider term has been lengthened to end at the lowest expiry age of %s.',
             'Die termyn van die bylae is verleng om by die laagste vervalouderdom van %s te eindig.'),
  ('PM7032', 'The income and education of this occupation are set by the special quote.',
             'Die inkomste en opleiding van hierdie beroep word deur die spesiale kwotasie bepaal.');
