CREATE PROCEDURE Validation_Perte(Retour_id int)
BEGIN
  -- One update per article, in the order of the ids: two tills moving the same articles lock
  -- them in the same order and cannot deadlock. Quantities move as stored, fractions
  -- included; a packet moves its parent, in units. Lines of one article are added up first
  -- (an article and its packet, or the same article twice).
  DECLARE Fin int DEFAULT 0;
  DECLARE Id_Mouvement int;
  DECLARE Quantite_Mouvement double;
  DECLARE Mouvements CURSOR FOR
    SELECT IF(l.Article_Parent_ID <> 0, l.Article_Parent_ID, l.Article_ID) AS Id,
           SUM(IF(l.Article_Parent_ID <> 0, l.Quantite * l.Packet_Quantite_Unitaire, l.Quantite)) AS Q
      FROM PerteArticle_Table l
      WHERE l.Perte_ID = Retour_id
        AND IF(l.Article_Parent_ID <> 0, l.Quantite * l.Packet_Quantite_Unitaire, l.Quantite) IS NOT NULL
      GROUP BY Id
      ORDER BY Id;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET Fin = 1;
  OPEN Mouvements;
  Lecture: LOOP
    FETCH Mouvements INTO Id_Mouvement, Quantite_Mouvement;
    IF Fin = 1 THEN
      LEAVE Lecture;
    END IF;
    -- One relative statement: two workstations moving the same article lose nothing.
    UPDATE Article_Table SET Quantite = IFNULL(Quantite, 0) - Quantite_Mouvement
      WHERE Article_ID = Id_Mouvement;
  END LOOP;
  CLOSE Mouvements;
END
