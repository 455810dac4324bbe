-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Pricing interest of the products that price on their own interest sequence
-- (prdpintsq, 100 x product number + 48): the waiver WBOL (guarantee option "N") and
-- the funeral benefit WDFB with its members (the engine prices funeral elements on
-- option "S"). One band up to age 120 each; rates in per cent a year. Namibia's are
-- half a point higher. The main benefit's own rows are with the product rules.
INSERT INTO fpdlardrpf (rdrseqnce, rdrupagel, rdrguarop, rdrintrte, rdrfunrte, rdrguarte, rdrdisrte, rdragrrte, rdrpgrrte) VALUES
  ( 348, 120, 'N', 7, 0, 0, 0, 0, 0),
  ( 448, 120, 'S', 6, 0, 0, 0, 0, 0),
  (5348, 120, 'N', 7.5, 0, 0, 0, 0, 0),
  (5448, 120, 'S', 6.5, 0, 0, 0, 0, 0);
