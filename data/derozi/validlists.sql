-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The riders of the life cover WDLS (prdprdrid 100 x product + 11), which the valid
-- rider and waiver lists read: the disability rider DALF and the premium waiver WBOL.
-- Namibia's product 51.
INSERT INTO fpdprtorpf (prrseqnce, prrtabcde, prrcompin) VALUES
  ( 111, 'DALF', 'V'), ( 111, 'WBOL', 'V'),
  (5111, 'DALF', 'V'), (5111, 'WBOL', 'V');
