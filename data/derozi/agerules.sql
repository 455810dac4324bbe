-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Age and term limits of the sample products (ages next birthday, terms in years),
-- keyed by prdagersq (100 x product + 1; Namibia's products 51-56). Namibia's main
-- benefit takes entries up to 60 instead of 65, so a country switch shows.
INSERT INTO fpdagerupf (ageseqnce, agertedte, ageminmal, agemaxmal, ageminfem, agemaxfem,
                        ageminexm, agemaxexm, ageminexf, agemaxexf, agemintrm, agemaxtrm,
                        ageminstp, agemaxstp, ageexcptn, ageminche, agemaxche, ageminchx, agemaxchx) VALUES
  -- WDLS: life cover
  ( 101, '2021-09-01', 18, 65, 18, 65, 20, 85, 20, 85, 1, 67, 0, 0, '', 0, 0, 0, 0),
  (5101, '2021-09-01', 18, 60, 18, 60, 20, 80, 20, 80, 1, 62, 0, 0, '', 0, 0, 0, 0),
  -- DALF: disability rider
  ( 201, '2021-09-01', 18, 60, 18, 60, 25, 65, 25, 65, 5, 47, 0, 0, '', 0, 0, 0, 0),
  (5201, '2021-09-01', 18, 60, 18, 60, 25, 65, 25, 65, 5, 47, 0, 0, '', 0, 0, 0, 0),
  -- WBOL: premium waiver
  ( 301, '2021-09-01', 18, 60, 18, 60, 25, 65, 25, 65, 5, 47, 0, 0, '', 0, 0, 0, 0),
  (5301, '2021-09-01', 18, 60, 18, 60, 25, 65, 25, 65, 5, 47, 0, 0, '', 0, 0, 0, 0),
  -- WDFB: funeral benefit, whole life
  ( 401, '2021-09-01', 18, 75, 18, 75, 120, 120, 120, 120, 1, 102, 0, 0, '', 0, 0, 0, 0),
  (5401, '2021-09-01', 18, 75, 18, 75, 120, 120, 120, 120, 1, 102, 0, 0, '', 0, 0, 0, 0),
  -- TDCH: children of the funeral benefit, covered to 19 next birthday as the
  -- children's cover term (19 less the age next birthday) runs, so up to 18 at entry
  ( 501, '2021-09-01', 1, 18, 1, 18, 19, 19, 19, 19, 1, 18, 0, 0, '', 1, 18, 0, 0),
  (5501, '2021-09-01', 1, 18, 1, 18, 19, 19, 19, 19, 1, 18, 0, 0, '', 1, 18, 0, 0),
  -- WDEF: extended family of the funeral benefit
  ( 601, '2021-09-01', 1, 85, 1, 85, 120, 120, 120, 120, 1, 119, 0, 0, '', 0, 0, 1, 85),
  (5601, '2021-09-01', 1, 85, 1, 85, 120, 120, 120, 120, 1, 119, 0, 0, '', 0, 0, 1, 85);
