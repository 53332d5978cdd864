-- What the application account may do on the central database: exactly what
-- the programs do. @BANCO@ and @CONTA@ are replaced by the database and the
-- account name before this file is run; the account itself exists already.
-- Every table is readable; a write privilege is granted only where some
-- routine writes that table. ALTER is there for the auto-increment reset after
-- a published list is replaced. No DROP, no CREATE of permanent tables, no
-- GRANT OPTION.

GRANT CREATE TEMPORARY TABLES ON `@BANCO@`.* TO '@CONTA@'@'%';

-- Registration inserts; passwords, the last quote date and the password reset update.
GRANT SELECT, INSERT, UPDATE ON `@BANCO@`.`usuario` TO '@CONTA@'@'%';
-- The administrator's row is updated by publication; a removed user's rows are deleted.
GRANT SELECT, UPDATE, DELETE ON `@BANCO@`.`parametro_usuario` TO '@CONTA@'@'%';
GRANT SELECT, DELETE ON `@BANCO@`.`param_relatorio` TO '@CONTA@'@'%';

GRANT SELECT, INSERT, DELETE, ALTER ON `@BANCO@`.`criterio_destaque` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE, ALTER ON `@BANCO@`.`link_acao` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `@BANCO@`.`param_link_acao` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON `@BANCO@`.`acao_lista_negra` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE, ALTER ON `@BANCO@`.`carteira_recomendada` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, DELETE ON `@BANCO@`.`acao_cart_recom` TO '@CONTA@'@'%';
-- Any installation generates the year at start-up; the register rewrites it all.
GRANT SELECT, INSERT, DELETE ON `@BANCO@`.`feriado` TO '@CONTA@'@'%';

GRANT SELECT, INSERT ON `@BANCO@`.`alteracao_setor` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, UPDATE ON `@BANCO@`.`acao_setor` TO '@CONTA@'@'%';
GRANT SELECT, INSERT ON `@BANCO@`.`troca_setor` TO '@CONTA@'@'%';
GRANT SELECT, INSERT ON `@BANCO@`.`corrige_cotacao` TO '@CONTA@'@'%';
GRANT SELECT, INSERT ON `@BANCO@`.`alteracao_acao` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, DELETE ON `@BANCO@`.`alteracao_banco` TO '@CONTA@'@'%';

GRANT SELECT, INSERT, DELETE ON `@BANCO@`.`acesso_item_menu` TO '@CONTA@'@'%';
GRANT SELECT ON `@BANCO@`.`item_menu` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, DELETE ON `@BANCO@`.`log_erro_sistema` TO '@CONTA@'@'%';

GRANT SELECT, INSERT ON `@BANCO@`.`importacao` TO '@CONTA@'@'%';
GRANT SELECT ON `@BANCO@`.`aplicativo` TO '@CONTA@'@'%';
GRANT SELECT, UPDATE ON `@BANCO@`.`versao_banco` TO '@CONTA@'@'%';
GRANT SELECT, INSERT, UPDATE ON `@BANCO@`.`parametro_sistema` TO '@CONTA@'@'%';
