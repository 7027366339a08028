-- A material database of version 23 or later with the user's own data to
-- convert or pump: two languages, shipped and user catalogues, two shipped
-- and three user materials (written in the order -7, -2, -5), constructions
-- that use them.  AA_Info is set by the test.
INSERT INTO Language_ VALUES (1, 'de'), (2, 'en');
INSERT INTO Datasource VALUES (0, '', 1, 1, 1, 1), (1, 'http://example.org', 1, 1, 1, 1);
INSERT INTO Datasource_Language VALUES (0, 1, 'Benutzer'), (0, 2, 'User'), (1, 1, 'Lieferung'), (1, 2, 'Shipped');

INSERT INTO Materialcatalogue (Catalogue_Nr, Datasource_Nr, Ver_0, Ver_1, Ver_2, Ravo_2D) VALUES
  (1, 1, 1, 1, 1, 1), (2, 1, 1, 1, 1, 1), (-1, 0, 1, 1, 1, 1), (-2, 0, 1, 1, 1, 1);
INSERT INTO Materialcatalogue_Language VALUES
  (1, 1, 'Mauerwerk'), (1, 2, 'Masonry'), (2, 1, 'Putze'), (2, 2, 'Plasters'),
  (-1, 1, 'Eigene'), (-1, 2, 'Own'), (-2, 1, 'Daemmung'), (-2, 2, 'Insulation');
INSERT INTO Constructioncatalogue (Catalogue_Nr, Datasource_Nr, Ver_0, Ver_1, Ver_2, Ravo_2D) VALUES
  (1, 1, 1, 1, 1, 1), (-1, 0, 1, 1, 1, 1);
INSERT INTO Constructioncatalogue_Language VALUES
  (1, 1, 'Waende'), (1, 2, 'Walls'), (-1, 1, 'Meine Waende'), (-1, 2, 'My walls');

-- Material: key, data source, Ver_0..2, Ravo_2D, Color, Gener_F1, Methode_F1, F2, F3, Methode_F23, F4,
-- Change_Nr, Ravo_Mat, Prog_M_Ravo, Gener_F6, Kind, Date, Update
INSERT INTO Material VALUES
  (1, 1, 1, 1, 1, 1, 255, 1, 2, 0, 1, 3, 0, 4, 1, 0, 0, 1, '2005-06-01', '2006-07-02'),
  (2, 1, 1, 1, 1, 1, 65280, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, NULL, NULL),
  (-7, 0, 1, 1, 1, 1, 8388863, 1, 1, 1, 0, 2, 1, 0, 1, 0, 1, 2, '2010-01-01', '2011-02-03'),
  (-2, 0, 1, 1, 1, 1, 123, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, '2009-03-05', NULL),
  (-5, 0, 1, 1, 1, 1, 456, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 4, '2012-12-31', NULL);
INSERT INTO Material_Language VALUES
  (1, 1, 'Ziegel', 'Vollziegel'), (1, 2, 'Brick', 'Solid brick'),
  (2, 1, 'Kalkputz', ''), (2, 2, 'Lime plaster', ''),
  (-7, 1, 'Lehm', 'Lehmputz'), (-7, 2, 'Clay', 'LEHMPUTZ'),
  (-2, 1, 'Holzfaser', 'Platte'), (-2, 2, 'Wood fibre', 'Board'),
  (-5, 1, 'Mineralwolle', ''), (-5, 2, 'Mineral wool', '');
INSERT INTO Material_Materialcatalogue VALUES (1, 1), (2, 2), (-7, -1), (-2, 1), (-2, 2), (-5, -2);
INSERT INTO Material_Materialfunction VALUES
  (1, 1, 0, 0), (1, 1, 0.5, 2.5), (-7, 1, 0, 0), (-7, 1, 0.8, 12), (-7, 2, 0.3, 1e-8),
  (-2, 1, 0, 0), (-5, 3, 0.1, 0.2);
-- Material_Quantity: key, Bulk_Density, Porosity, Specific_Heat_Capacity_Dry, Thermal_Conductivity_Dry,
-- Vapour_Diffusion_Resistance_Dry, Reference_Water_Content, Additional_RH, Additional_water_Content,
-- Free_Water_Saturation, Water_Absorption_Coefficient, Thermal_Conductivity_Supplement, Typical_Water_Content,
-- Drying_Factor, Thermal_Conductivity_Supplement_T, Thermal_Conductivity_DesignValue
INSERT INTO Material_Quantity VALUES
  (1, 1800, 0.31, 850, 0.6, 10, 8, 0.8, 3, 250, 0.2, 8, 10, 10, 0.0002, 0.81),
  (2, 1600, 0.3, 850, 0.7, 12, 10, 0.8, 4, 280, 0.1, 8, 12, 10, NULL, NULL),
  (-7, 1500, '0,35', 1000, 0.5, 8, 20, 0.8, 5, 300, 0.05, 8, 25, 10, 0.0003, NULL),
  (-2, 160, 0.9, 2100, 0.04, 3, 15, 0.8, 2, 600, 0.02, 2, 12, 10, NULL, 0.045),
  (-5, 60, 0.95, 850, 0.035, 1, NULL, NULL, NULL, 900, NULL, NULL, NULL, 10, NULL, NULL);
INSERT INTO Material_Thickness VALUES (1, 0.24), (1, 0.365), (-7, 0.02), (-2, 0.06), (-2, 0.06), (-5, 0.1);

INSERT INTO Construction VALUES
  (1, 1, 0.5, 1, 1, 1, 1, 0),
  (-3, 0, 2.5, 1, 1, 1, 1, 0),
  (-4, 0, 0.8, 1, 1, 1, 1, 1);
INSERT INTO Construction_Material VALUES
  (1, 1, 1, 0.24), (1, 2, 2, 0.015),
  (-3, -7, 1, 0.02), (-3, 1, 2, 0.24), (-3, -5, 3, 0.1),
  (-4, -2, 1, 0.06), (-4, -7, 2, 0.02);
INSERT INTO Construction_Language VALUES
  (1, 1, 'Standardwand', ''), (1, 2, 'Standard wall', ''),
  (-3, 1, 'Aussenwand', 'Mit Daemmung'), (-3, 2, 'Outer wall', 'Insulated'),
  (-4, 1, 'Innenwand', ''), (-4, 2, 'Inner wall', '');
INSERT INTO Construction_Constructioncatalogue VALUES (1, 1), (-3, -1), (-3, 1), (-4, -1);
