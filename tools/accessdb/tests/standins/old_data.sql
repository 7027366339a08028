-- Rows of a material database of version 9 or 12 (AA_Info is set by the
-- test).  Shipped materials 100..103 show how a quantity without value is
-- stored; user material -2 has no name row and is not delivered.
INSERT INTO Datasource VALUES (0, '', 1, 1, 1, 1, 1), (1, 'http://example.org', 1, 0, 1, 1, 1);
INSERT INTO Datasource_Language VALUES (0, 1, 'Benutzer'), (1, 1, 'Lieferung'), (1, 2, 'Shipped');
INSERT INTO Materialcatalogue VALUES (10, 1, 1, 1, 1, 1, 1), (11, 1, 1, 1, 1, 1, 1), (-1, 0, 1, 1, 1, 1, 1);
INSERT INTO Materialcatalogue_Language VALUES (10, 1, 'Mauerwerk'), (-1, 1, 'Eigene');
INSERT INTO Constructioncatalogue VALUES (20, 1, 1, 1, 1, 1, 1), (-1, 0, 1, 1, 1, 1, 1);
INSERT INTO Constructioncatalogue_Language VALUES (20, 1, 'Waende');
-- Material: key, data source, Ver_0, Ver_1, Ver_2, Ver_4, Ravo_2D, Color_R, Color_G, Color_B,
-- Approxim_F1, Gener_F2, Gener_F3, Gener_F4
INSERT INTO Material VALUES
  (100, 1, 1, 1, 1, 1, 1, 255, 0, 128, 1, 0, 1, 0),
  (101, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (102, 1, 1, 1, 1, 1, 1, 1, 2, 3, 0, 0, 0, 0),
  (103, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (-1, 0, 1, 1, 1, 0, 1, 10, 20, 30, 0, 1, 0, 0),
  (-2, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO Material_Language VALUES
  (100, 1, 'Ziegel', 'Vollziegel'), (101, 1, 'Beton', ''), (102, 1, 'Holz', ''), (103, 1, 'Putz', ''),
  (-1, 1, 'Eigener', 'Info');
INSERT INTO Material_Materialcatalogue VALUES (100, 10), (-1, -1);
INSERT INTO Material_Materialfunction_0 VALUES (100, 1, 0, 0), (100, 1, 0.5, 2.5);
-- Material_Quantity_0: key, Bulk_Density, Porosity, Specific_Heat_Capacity_Dry, Thermal_Conductivity_Dry,
-- Vapour_Diffusion_Resistance_Dry, Reference_Water_Content, Maximum_Water_Saturation,
-- Water_Absorption_Coefficient, Thermal_Conductivity_Supplement, Typical_Moisture_Content
INSERT INTO Material_Quantity_0 VALUES
  (100, 1800, 0.31, 850, 0.6, 10, 8, 250, 1, 0, 10),
  (101, 2300, 0.15, 850, 1.6, 80, 0.5, 150, 0.3, 0, 1.5),
  (102, 500, 0.6, 1500, 0.13, 50, 80, 600, 2.5, 1.5, 90),
  (103, 1600, 0.3, 850, 0.7, 12, NULL, NULL, NULL, NULL, NULL),
  (-1, 1000, 0.5, 900, 0.3, 5, 2, 300, 0.7, 4, 6);
INSERT INTO Material_Thickness VALUES (100, 0.24), (100, 0.365);
INSERT INTO Construction VALUES (200, 1, 1.2, 1, 1, 1, 1, 1), (-1, 0, 0.3, 1, 1, 1, 1, 1);
INSERT INTO Construction_Material VALUES (200, 100, 1, 0.24), (-1, -1, 1, 0.1), (-1, 100, 2, 0.24);
INSERT INTO Construction_Language VALUES (200, 1, 'Wand', '');
INSERT INTO Construction_Constructioncatalogue VALUES (200, 20), (-1, 20);
