-- Central rows that no program writes, applied once after schema.sql.
-- @CPF_ADMINISTRADOR@ is replaced by the configured administrator CPF (the
-- 11 digits) before this file is run. The holidays come from
-- gera_feriados_sql (every year of the exchange's quote files up to next
-- year); published lists start empty.

SET NAMES utf8mb4;

-- No password code yet: the administrator's first sign-in asks for one.
-- No e-mail or telephone: the forgotten-password proof never matches it.
INSERT INTO usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd, nro_telefone,
                     cod_senha, dat_ult_cotacao)
VALUES ('@CPF_ADMINISTRADOR@', 'Administrador', NULL, NULL, NULL, NULL, NULL);

-- The analysis parameters new users start from and "Restaurar" brings back;
-- publication only updates this row, so it must exist. Every value passes the
-- checks of the parameters screen.
INSERT INTO parametro_usuario (
  cpf_usuario, cod_mercado, idc_lembrar_senha, nro_dias_indices, nro_dias_cotacoes,
  nro_acoes_novas, idc_acao_lista_negra, idc_acao_estavel, idc_filtro_acoes,
  idc_a_vista, idc_futuro, idc_leilao, idc_fracionario, idc_de_opcoes, idc_a_termo,
  vlr_zoom_graficos, vlr_negrito_var, vlr_negrito_var_n, vlr_negrito_il,
  per_verde_ifr, per_vermelho_ifr, vlr_negrito_pv, per_negrito_nn_np, per_negrito_sv,
  vlr_negrito_dfm)
VALUES (
  '@CPF_ADMINISTRADOR@', 0, 'N', 20, 250,
  20, 'N', 'N', 'N',
  NULL, NULL, NULL, NULL, NULL, NULL,
  100, 3.0000, 10.0000, 10.0000,
  70, 30, 20.0000, 30, 30,
  2.0000);

-- Report-dialog defaults of new users: 20 quotes, the first entry of each list,
-- and the entry-points report's smallest touch count.
INSERT INTO param_relatorio (
  cpf_usuario, r01_nro_cotacoes, r01_indicador, r01_acoes, r02_nro_cotacoes,
  r02_indicador, r02_setores, r03_nro_cotacoes, r04_nro_cotacoes, r05_nro_cotacoes,
  r05_valores, r05_nro_min_vezes)
VALUES ('@CPF_ADMINISTRADOR@', 20, 0, 0, 20, 0, 0, 20, 20, 20, 0, 2);

-- Menu items by the numbers the access records carry, named as the access
-- statistics list them.
INSERT INTO item_menu (idf_item_menu, des_item_menu) VALUES
  (1, 'Parâmetros'),
  (2, 'Links de Ações'),
  (3, 'Filtros de Ações'),
  (4, 'Ações'),
  (5, 'Setores'),
  (6, 'Perfis'),
  (7, 'Ações Lista Negra'),
  (8, 'Feriados'),
  (9, 'Carteiras Recomendadas'),
  (10, 'Download Cotações'),
  (11, 'Importar Cotações'),
  (12, 'Indicadores das Ações'),
  (13, 'Indicadores dos Setores'),
  (14, 'Ranking das Ações'),
  (15, 'Ranking dos Setores'),
  (16, 'Ações em Alta e Baixa'),
  (17, 'Variação Média das Ações'),
  (18, 'Ações Mais Recomendadas'),
  (19, 'Setores Mais Recomendados'),
  (20, 'Pontos de Entrada e Saída'),
  (21, 'Manual do Usuário'),
  (22, 'Atualizar Usuário'),
  (23, 'Trocar Perfil'),
  (24, 'Sobre'),
  (25, 'Zerar Senha'),
  (27, 'Remover Usuário'),
  (28, 'Alterar Banco'),
  (29, 'Verificar Atualizações'),
  (32, 'Estatísticas de Acessos'),
  (33, 'Erros do Sistema'),
  (34, 'Backup/Restore'),
  (35, 'Parâmetros do Sistema'),
  (36, 'Ligar/Desligar Filtros de Ações');

-- The quote-file address is this prefix followed by the file name. The page
-- size is the one the local database is restored at: after a restore at
-- 8192-byte pages the next imports run about twice as fast as at 4096.
INSERT INTO parametro_sistema (link_cotacoes, link_clas_setor, vlr_page_size)
VALUES ('https://bvmf.bmfbovespa.com.br/InstDados/SerHist/',
        'https://www.b3.com.br/pt_br/produtos-e-servicos/negociacao/renda-variavel/acoes/consultas/classificacao-setorial/',
        '8192');

-- Empty until the administrator's first sign-in publishes the engine version;
-- an empty text never reports a new version.
INSERT INTO versao_banco (nro_versao_atual) VALUES ('');
