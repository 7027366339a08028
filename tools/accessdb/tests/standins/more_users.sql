-- Two more user materials over source.sql (five in all, in the order -7,
-- -2, -5, -1, -9), used by the user constructions.
INSERT INTO Material VALUES
  (-1, 0, 1, 1, 1, 1, 789, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, '2013-01-01', NULL),
  (-9, 0, 1, 1, 1, 1, 987, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, NULL, NULL);
INSERT INTO Material_Language VALUES
  (-1, 1, 'Kalkzement', ''), (-1, 2, 'Lime cement', ''),
  (-9, 1, 'Gipsputz', ''), (-9, 2, 'Gypsum plaster', '');
INSERT INTO Material_Materialcatalogue VALUES (-1, -1), (-9, 2);
INSERT INTO Material_Quantity (Material_Nr, Bulk_Density, Porosity, Drying_Factor) VALUES
  (-1, 1900, 0.25, 10), (-9, 1200, 0.4, 10);
INSERT INTO Construction_Material VALUES (-4, -1, 3, 0.015), (-3, -9, 4, 0.01);
