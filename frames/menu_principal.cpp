#include "frames/menu_principal.h"

#include "frames/formularios.h"
#include "services/globais_vendas.h"
#include "services/parsis.h"
#include "services/sessao.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/ui/icons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A code handed from one screen to the next names a record of the company it
// was taken in: after a login no screen is open to read it, and the next
// company's screens would open their own record of that code.
[[maybe_unused]] const bool valoresEntreguesSeguemLogin = [] {
    RegistrarReinicioSessao(QStringLiteral("valores entregues"), [](const TrocaSessao& troca) {
        if (troca.mudanca != MudancaSessao::Login)
            return;
        for (int* codigo : {&FornecedorAtual, &ClienteAtual, &MateriaPrimaHistorico, &MateriaPrimaAtual, &ProdutoAtual,
                            &SequenciaDocumento, &ClienteRecibo})
            *codigo = 0;
        ValorDocumento = 0;
        TipoDocumento.clear();
        CnpjCpfDocumento.clear();
        ConsultaHistoricoAutomatica = false;
        ReiniciarGlobaisVendas();
    });
    return true;
}();

using Tipo = TipoEntradaMenu;
using Acao = AcaoMenu;
using Novo = NovoCadastroMenu;

// Holders without a name of their own are named "mn" + their code.
const EntradaMenu tabelaMenu[] = {
    {"1", "1 - Geral", "mngeral", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"1.1", "1.1 - Empresa...", "parsis", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmparsis", nullptr, nullptr, Novo::Mantem, 0},
    {"1.2", "1.2 - Agenda Telefônica...", "cad_agenda_telefonica", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_agenda_telefonica", nullptr, nullptr, Novo::Mantem, 0},
    {"1.3", "1.3 - Alíquotas do Estado...", "cad_aliquota_estado", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_aliquota_estado", nullptr, nullptr, Novo::Liga, 0},
    {"1.4", "1.4 - Transportadora...", "cad_transportadora", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_transportadora", nullptr, nullptr, Novo::Liga, 0},
    {"1.5", "1.5 - Motorista...", "cad_motorista", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_motorista", nullptr, nullptr, Novo::Liga, 0},
    {"1.6", "1.6 - Natureza de Operação...", "cad_natureza_operacao", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_natureza_operacao", nullptr, nullptr, Novo::Liga, 0},
    {"1.7", "1.7 - Configurações de CFOP de Entrada...", "mov_configuracao_cfop_entrada", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmmov_configuracao_cfop_entrada", nullptr, nullptr, Novo::Liga, 0},
    {"1.8", "1.8 - Legislações...", "cad_legislacao", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_legislacao", nullptr, nullptr, Novo::Liga, 0},
    {"1.9", "1.9 - Tipos de Frete...", "cad_tipo_frete", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_tipo_frete", nullptr, nullptr, Novo::Liga, 0},
    {"1.10", "1.10 - Ramo\\Atividade...", "cad_ramo_atividade", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_ramo_atividade", nullptr, nullptr, Novo::Liga, 0},
    {"1.11", "1.11 - Plano de Contas...", "cad_plano_contas", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_plano_contas", nullptr, nullptr, Novo::Liga, 0},
    {"1.12", "1.12 - Cidades...", "cad_cidade", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_cidade", nullptr, nullptr, Novo::Liga, 0},
    {"1.13", "1.13 - Países...", "cad_pais", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_pais", nullptr, nullptr, Novo::Liga, 0},
    {"1.14", "1.14 - Unidades de Medida...", "cad_unidade_medida", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_unidade_medida", nullptr, nullptr, Novo::Liga, 0},
    {"1.15", "1.15 - Tipo do Item das Mercadorias...", "cad_tipo_item_produto", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_tipo_item_produto", nullptr, nullptr, Novo::Liga, 0},
    {"1.16", "1.16 - Gênero do Item das Mercadorias...", "cad_genero_item_produto", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_genero_item_produto", nullptr, nullptr, Novo::Liga, 0},
    {"1.17", "1.17 - Lista de Serviço...", "cad_lista_servico", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_lista_servico", nullptr, nullptr, Novo::Liga, 0},
    {"1.18", "1.18 - Observação do Lançamento Fiscal...", "cad_observacao_lancamento_fiscal", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_observacao_lancamento_fiscal", nullptr, nullptr, Novo::Liga, 0},
    {"1.19", "1.19 - Modelo do Documento Fiscal...", "cad_modelo_documento_fiscal", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_modelo_documento_fiscal", nullptr, nullptr, Novo::Liga, 0},
    {"1.20", "1.20 - Situação do Documento Fiscal...", "cad_situacao_documento_fiscal", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_situacao_documento_fiscal", nullptr, nullptr, Novo::Liga, 0},
    {"1.21", "1.21 - Indicador do Tipo do Pagamento...", "cad_indicador_tipo_pagamento", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_indicador_tipo_pagamento", nullptr, nullptr, Novo::Liga, 0},
    {"1.22", "1.22 - Indicador do Tipo do Frete...", "cad_indicador_tipo_frete", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_indicador_tipo_frete", nullptr, nullptr, Novo::Liga, 0},
    {"1.23", "1.23 - Regime Tributário...", "cad_regime_tributario", "mngeral", Tipo::Item, Acao::Padrao, "Tfrmcad_regime_tributario", nullptr, nullptr, Novo::Liga, 0},
    {"", "-", "", "mngeral", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"1.24", "1.24 - Relatórios", "mn1_24", "mngeral", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"1.24.1", "1.24.1 - Natureza de Operação...", "rel_natureza_operacao", "mn1_24", Tipo::Item, Acao::Padrao, "Tfrmrel_natureza_operacao", nullptr, nullptr, Novo::Mantem, 0},
    {"1.24.2", "1.24.2 - Emails para Contato...", "rel_mapa_lista_email", "mn1_24", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_lista_email", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mngeral", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"1.25", "1.25 - CST'S...", "mn1_25", "mngeral", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"1.25.1", "1.25.1 - Cadastro da Origem da Mercadoria...", "cad_origem_mercadoria", "mn1_25", Tipo::Item, Acao::Padrao, "Tfrmcad_origem_mercadoria", nullptr, nullptr, Novo::Liga, 0},
    {"1.25.2", "1.25.2 - Cadastro da CST ICMS...", "cad_tributo", "mn1_25", Tipo::Item, Acao::Padrao, "Tfrmcad_tributo", nullptr, nullptr, Novo::Liga, 0},
    {"1.25.3", "1.25.3 - Cadastro da CST CSOSN...", "cad_tributo_simples_nacional", "mn1_25", Tipo::Item, Acao::Padrao, "Tfrmcad_tributo_simples_nacional", nullptr, nullptr, Novo::Liga, 0},
    {"1.25.4", "1.25.4 - Cadastro da CST IPI...", "cad_tributo_ipi", "mn1_25", Tipo::Item, Acao::Padrao, "Tfrmcad_tributo_ipi", nullptr, nullptr, Novo::Liga, 0},
    {"1.25.5", "1.25.5 - Cadastro da CST PIS...", "cad_tributo_pis", "mn1_25", Tipo::Item, Acao::Padrao, "Tfrmcad_tributo_pis", nullptr, nullptr, Novo::Liga, 0},
    {"1.25.6", "1.25.6 - Cadastro da CST COFINS...", "cad_tributo_cofins", "mn1_25", Tipo::Item, Acao::Padrao, "Tfrmcad_tributo_cofins", nullptr, nullptr, Novo::Liga, 0},
    {"2", "2 - Compras", "mncompras", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.1", "2.1 - Cadastros", "mn2_1", "mncompras", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.1.1", "2.1.1 - Material...", "cad_materia_prima", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_materia_prima", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.2", "2.1.2 - Estrutura dos Materiais...", "cad_estrutura_materia_prima", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_estrutura_materia_prima", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.3", "2.1.3 - Fornecedores / Credores...", "cad_fornecedor", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_fornecedor", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.4", "2.1.4 - Tipos de Fornecedores...", "cad_tipo_fornecedor", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_tipo_fornecedor", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.5", "2.1.5 - Representantes...", "cad_representante_compra", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_representante_compra", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.6", "2.1.6 - Equipamentos...", "cad_equipamento", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_equipamento", nullptr, nullptr, Novo::Mantem, 0},
    {"2.1.7", "2.1.7 - Acerto do Cadastro dos Fornecedores (SPED FISCAL)", "cad_fornecedor_acerto_sped_fiscal", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_fornecedor_acerto_sped_fiscal", nullptr, nullptr, Novo::Mantem, 0},
    {"2.1.8", "2.1.8 - Acerto do Cadastro dos Materiais (SPED FISCAL)", "cad_materia_prima_acerto_sped_fiscal", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_materia_prima_acerto_sped_fiscal", nullptr, nullptr, Novo::Mantem, 0},
    {"2.1.9", "2.1.9 - Veículos...", "cad_veiculo", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_veiculo", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn2_1", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.1.10", "2.1.10 - Cadastro do Grupo de Materiais...", "cad_grupo_materia_prima", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_grupo_materia_prima", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.11", "2.1.11 - Cadastro do SubGrupo de Materiais...", "cad_subgrupo_materia_prima", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_subgrupo_materia_prima", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.12", "2.1.12 - Cadastro da Família de Materiais...", "cad_familia_materia_prima", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_familia_materia_prima", nullptr, nullptr, Novo::Liga, 0},
    {"2.1.13", "2.1.13 - Cadastro da SubFamília de Materiais...", "cad_subfamilia_materia_prima", "mn2_1", Tipo::Item, Acao::Padrao, "Tfrmcad_subfamilia_materia_prima", nullptr, nullptr, Novo::Liga, 0},
    {"2.2", "2.2 - Consultas", "mn2_2", "mncompras", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.2.1", "2.2.1 - Histórico do Fornecedor...", "cons_historico_fornecedor", "mn2_2", Tipo::Item, Acao::Padrao, "Tfrmcons_historico_fornecedor", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"2.2.2", "2.2.2 - Histórico do Material...", "cons_historico_materia_prima", "mn2_2", Tipo::Item, Acao::HistoricoMaterial, "Tfrmcons_historico_materia_prima", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"2.2.3", "2.2.3 - Ponto de Reposição dos Materiais...", "cons_materia_prima_ponto_reposicao", "mn2_2", Tipo::Item, Acao::Padrao, "Tfrmcons_materia_prima_ponto_reposicao", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"2.3", "2.3 - Rotinas", "mn2_3", "mncompras", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.1", "2.3.1 - Cotação de Preços...", "mn2_3_1", "mn2_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.1.1", "2.3.1.1 - Emissão...", "mov_cotacao", "mn2_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_cotacao", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.1.2", "2.3.1.2 - Lançamento do Preço dos Fornecedores...", "mov_cotacao_preco", "mn2_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_cotacao_preco", nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.2", "2.3.2 - Pedidos de Fornecedores...", "mov_pedido_compra", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_pedido_compra", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.3", "2.3.3 - Ordem de Compra...", "mov_ordem_compra", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_ordem_compra", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.4", "2.3.4 - Lançamento de Nota Fiscal de Entrada...", "mov_nota_fiscal_compra", "mn2_3", Tipo::Item, Acao::NotaFiscalCompra, "Tfrmmov_nota_fiscal_compra", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.5", "2.3.5 - Conferência do Lançamento da Nota Fiscal de Entrada...", "mov_nota_fiscal_compra_conferencia", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_nota_fiscal_compra_conferencia", nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.6", "2.3.6 - Conferência do Conhecimento de Frete...", "mov_conhecimento_frete_conferencia", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_conhecimento_frete_conferencia", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.7", "2.3.7 - Controle Interno de Entrada...", "mov_controle_interno_entrada", "mn2_3", Tipo::Item, Acao::NovoDocumento, "Tfrmmov_controle_interno_entrada", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.8", "2.3.8 - Requisição de Materiais...", "mov_requisicao_materiais", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_requisicao_materiais", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.9", "2.3.9 - Requisição de Materiais por Cliente...", "mov_requisicao_materiais_cliente", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_requisicao_materiais_cliente", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.10", "2.3.10 - Solicitação da Ordem de Compra...", "mov_solicitacao_ordem_compra", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_solicitacao_ordem_compra", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.11", "2.3.11 - Entrada Estoque Materiais...", "mov_entrada_estoque_material", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_entrada_estoque_material", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.12", "2.3.12 - Acerto de Estoque dos Materiais...", "mov_acerto_estoque_materia_prima", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_acerto_estoque_materia_prima", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.13", "2.3.13 - Alteração do Custo Padrão dos Materiais...", "mov_alteracao_custo_padrao_materia_prima", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_alteracao_custo_padrao_materia_prima", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.14", "2.3.14 - Inventário dos Produtos e Materiais...", "mov_inventario", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_inventario", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.15", "2.3.15 - Registro das Operações de Mercadorias da Nota Fiscal de Entrada...", "mov_nota_fiscal_compra_registro_operacao_mercadoria", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria", nullptr, nullptr, Novo::Desliga, 0},
    {"2.3.16", "2.3.16 - Solicitação de Devolução de Compra...", "mov_solicitacao_devolucao", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_solicitacao_devolucao", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.17", "2.3.17 - Emissão da Manifestação do Destinatário Eletrônica (MDe)...", "mov_nota_fiscal_compra_gerenciar_mde", "mn2_3", Tipo::Item, Acao::ExecutarNFe, nullptr, nullptr, "Manifestação", Novo::Mantem, 0},
    {"2.3.18", "2.3.18 - Registro de Entrada...", "mov_registro_entrada", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_registro_entrada", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn2_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.19", "2.3.19 - Movimentação do Estoque...", "mov_movimentacao_estoque", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_movimentacao_estoque", nullptr, nullptr, Novo::Mantem, 0},
    {"2.3.19", "2.3.19 - Movimentação do Estoque (Conferência)...", "mov_movimentacao_estoque_conferencia", "mn2_3", Tipo::Item, Acao::Padrao, "Tfrmmov_movimentacao_estoque_conferencia", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4", "2.4 - Relatórios", "mn2_4", "mncompras", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.1", "2.4.1 - Notas Fiscais", "mn2_4_1", "mn2_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.1.1", "2.4.1.1 - Notas Fiscais Lançadas...", "rel_mapa_nota_fiscal_compra", "mn2_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_compra", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.1.2", "2.4.1.2 - Notas Fiscais por Fornecedor...", "rel_mapa_nota_fiscal_compra_por_fornecedor", "mn2_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.1.3", "2.4.1.3 - Notas Fiscais por Natureza de Operação...", "rel_mapa_nota_fiscal_compra_por_natureza_operacao", "mn2_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.1.4", "2.4.1.4 - Notas Fiscais por Matéria Prima...", "rel_nota_fiscal_compra_por_materia_prima", "mn2_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_nota_fiscal_compra_por_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.1.5", "2.4.1.5 - Notas Fiscais por Centro de Custo...", "rel_nota_fiscal_compra_por_centro_custo", "mn2_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_nota_fiscal_compra_por_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.2", "2.4.2 - Resumo das Compras...", "rel_mapa_resumo_compras", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_resumo_compras", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.3", "2.4.3 - Pedidos de Fornecedores", "mn2_4_3", "mn2_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.3.1", "2.4.3.1 - Pedidos (Resumido)...", "rel_mapa_pedido_compra_resumido", "mn2_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_compra_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.3.2", "2.4.3.2 - Pedidos (Detalhado)...", "rel_mapa_pedido_compra_detalhado", "mn2_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_compra_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.3.3", "2.4.3.3 - Pedidos (Estrutura dos Materiais)...", "rel_mapa_pedido_compra_estrutura_materia_prima", "mn2_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_compra_estrutura_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.4", "2.4.4 - Requisição de Materiais", "mn2_4_4", "mn2_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.4.1", "2.4.4.1 - Requisição de Materiais ( Estrutura Materiais )...", "rel_mapa_requisicao_estrutura_materia_prima", "mn2_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_requisicao_estrutura_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.4.2", "2.4.4.2 - Requisição de Materiais ( Centro de Custo )...", "rel_mapa_requisicao_centro_custo", "mn2_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_requisicao_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.4.3", "2.4.4.3 - Requisições de Materiais ( Centro de Custo e Plano de Contas )...", "rel_mapa_requisicao_centro_custo_plano_contas", "mn2_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_requisicao_centro_custo_plano_contas", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.4.4", "2.4.4.4 - Requisições de Materiais por Cliente...", "rel_mapa_requisicao_materiais_cliente", "mn2_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_requisicao_materiais_cliente", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.5", "2.4.5 - Mapa do Ponto de Reposição...", "rel_mapa_materia_prima_ponto_reposicao", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_materia_prima_ponto_reposicao", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.6", "2.4.6 - Mapa do Inventário de Conferência...", "rel_mapa_inventario_materia_prima", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_inventario_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.7", "2.4.7 - Demostrativo Mensal por Grupo...", "rel_mapa_demonstrativo_compra_mensal_por_grupo", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_demonstrativo_compra_mensal_por_grupo", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.8", "2.4.8 - Curva Abc por Fornecedor...", "rel_mapa_curva_abc_compra_por_fornecedor", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_curva_abc_compra_por_fornecedor", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.9", "2.4.9 - Curva Abc por Matéria Prima...", "rel_mapa_curva_abc_compra_por_materia_prima", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_curva_abc_compra_por_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.10", "2.4.10 - Estrutura dos Materiais...", "rel_mapa_estrutura_materia_prima", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_estrutura_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.11", "2.4.11 - Balancete Estoque Matéria Prima (Resumido)...", "rel_mapa_balancete_estoque_materia_prima_resumido", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_balancete_estoque_materia_prima_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.12", "2.4.12 - Balancete Estoque Matéria-Prima (Detalhado)...", "rel_mapa_balancete_estoque_materia_prima_detalhado", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.13", "2.4.13 - Compras por Estrutura do Material...", "rel_mapa_compra_por_estrutura_materia_prima", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_compra_por_estrutura_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.14", "2.4.14 - Mapa dos Créditos dos Impostos sobre as Compras...", "rel_mapa_credito_impostos_sobre_compras", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_credito_impostos_sobre_compras", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.15", "2.4.15 - Mapa da Solicitação de Compra pela Estrutura do Material...", "rel_mapa_solicitacao_compra_por_estrutura", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_solicitacao_compra_por_estrutura", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.16", "2.4.16 - Matéria Prima resumido...", "rel_materia_prima_resumido", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_materia_prima_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.17", "2.4.17 - Registro de Entrada (Detalhado)...", "rel_registro_entrada_detalhado", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_registro_entrada_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"2.4.18", "2.4.18 - Registro de Entrada (Resumido)...", "rel_registro_entrada_resumido", "mn2_4", Tipo::Item, Acao::Padrao, "Tfrmrel_registro_entrada_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"3", "3 - Vendas", "mnvendas", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.1", "3.1 - Cadastros", "mn3_1", "mnvendas", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.1.1", "3.1.1 - Clientes...", "cad_cliente", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_cliente", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.2", "3.1.2 - Representantes...", "cad_representante_venda", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_representante_venda", nullptr, nullptr, Novo::Liga, 0},
    {"", "-", "", "mn3_1", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.1.3", "3.1.3 - Produtos...", "cad_produto", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_produto", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.4", "3.1.4 - Mestre dos Produtos...", "cad_referencia", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_referencia", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.5", "3.1.5 - Estrutura dos Produtos...", "cad_estrutura_produto", "mn3_1", Tipo::Item, Acao::EstruturaProduto, "Tfrmcad_estrutura_produto", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.6", "3.1.6 - Grupo de Produtos...", "cad_grupo_produto", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_grupo_produto", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.7", "3.1.7 - SubGrupo de Produtos...", "cad_subgrupo_produto", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_subgrupo_produto", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.8", "3.1.8 - Fórmulas de Consumo de Material...", "cad_formulas_consumo_material", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_formulas_consumo_material", nullptr, nullptr, Novo::Desliga, 0},
    {"3.1.9", "3.1.9 - Cores...", "cad_cores", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_cores", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.10", "3.1.10 - Grade dos Produtos...", "cad_grade_produto", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_grade_produto", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.11", "3.1.11 - Classificação Fiscal dos Produtos ( NCM )...", "cad_classificacao_fiscal", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_classificacao_fiscal", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.12", "3.1.12 - Código Especificador da Substituição Tributária ( CEST )...", "cad_cest", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_cest", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.13", "3.1.13 - Cadastro do Enquadramento do IPI ( CENQ )...", "cad_cenq", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_cenq", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.14", "3.1.14 - Cadastro do Motivo de Desoneração do ICMS...", "cad_motivo_desoneracao_icms", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_motivo_desoneracao_icms", nullptr, nullptr, Novo::Mantem, 0},
    {"3.1.15", "3.1.15 - Benefício Fiscal...", "cad_beneficio_fiscal", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_beneficio_fiscal", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.16", "3.1.16 - F.C.I....", "mn3_1_16", "mn3_1", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.1.16.1", "3.1.16.1 - Ficha do Conteúdo de Importação...", "mov_ficha_conteudo_importacao_produto", "mn3_1_16", Tipo::Item, Acao::Padrao, "Tfrmmov_ficha_conteudo_importacao_produto", nullptr, nullptr, Novo::Desliga, 0},
    {"3.1.16.2", "3.1.16.2 - Gerenciamento da Ficha do Conteúdo de Importação...", "mov_ficha_conteudo_importacao_produto_gerenciar", "mn3_1_16", Tipo::Item, Acao::Padrao, "Tfrmmov_ficha_conteudo_importacao_produto_gerenciar", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn3_1", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.1.17", "3.1.17 - Rota...", "cad_rota", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_rota", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.18", "3.1.18 - Região...", "cad_regiao", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_regiao", nullptr, nullptr, Novo::Liga, 0},
    {"3.1.19", "3.1.19 - Modelo de Etiquetas...", "cad_modelo_etiqueta", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_modelo_etiqueta", nullptr, nullptr, Novo::Desliga, 0},
    {"3.1.20", "3.1.20 - Acerto do Cadastro dos Clientes (SPED FISCAL)", "cad_cliente_acerto_sped_fiscal", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_cliente_acerto_sped_fiscal", nullptr, nullptr, Novo::Mantem, 0},
    {"3.1.21", "3.1.21 - Acerto do Cadastro dos Produtos (SPED FISCAL)", "cad_produto_acerto_sped_fiscal", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_produto_acerto_sped_fiscal", nullptr, nullptr, Novo::Mantem, 0},
    {"3.1.22", "3.1.22 - Alteração de Classificação Fiscal dos Produtos...", "cad_produto_classificacao_fiscal", "mn3_1", Tipo::Item, Acao::Padrao, "Tfrmcad_produto_classificacao_fiscal", nullptr, nullptr, Novo::Mantem, 0},
    {"3.2", "3.2 - Consultas", "mn3_2", "mnvendas", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.2.1", "3.2.1 - Posição Global...", "cons_venda_posicao_global", "mn3_2", Tipo::Item, Acao::Padrao, "Tfrmcons_venda_posicao_global", nullptr, nullptr, Novo::Mantem, 0},
    {"3.2.2", "3.2.2 - Demonstrativo Físico...", "cons_venda_demonstrativo_fisico", "mn3_2", Tipo::Item, Acao::Padrao, "Tfrmcons_venda_demonstrativo_fisico", nullptr, nullptr, Novo::Mantem, 0},
    {"3.2.3", "3.2.3 - Saldo dos Produtos...", "cons_estoque_produto_grade", "mn3_2", Tipo::Item, Acao::Padrao, "Tfrmcons_estoque_produto_grade", nullptr, nullptr, Novo::Mantem, 0},
    {"3.2.4", "3.2.4 - Pedidos de Venda...", "cons_pedido_venda_acompanhamento", "mn3_2", Tipo::Item, Acao::Padrao, "Tfrmcons_pedido_venda_acompanhamento", nullptr, nullptr, Novo::Mantem, 0},
    {"3.2.5", "3.2.5 - Histórico do Cliente...", "cons_historico_cliente", "mn3_2", Tipo::Item, Acao::HistoricoCliente, "Tfrmcons_historico_cliente", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"3.2.6", "3.2.6 - Operações das Mercadorias...", "cons_controle_operacao_mercadoria", "mn3_2", Tipo::Item, Acao::Padrao, "Tfrmcons_controle_operacao_mercadoria", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3", "3.3 - Rotinas", "mn3_3", "mnvendas", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.1", "3.3.1 - Orçamentos...", "mn3_3_1", "mn3_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.1.1", "3.3.1.1 - Orçamentos...", "mov_orcamento", "mn3_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_orcamento", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.1.2", "3.3.1.2 - Compras - Montagem de Produtos...", "mov_orcamento_montagem_compras", "mn3_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_orcamento_montagem_compras", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.2", "3.3.2 - Pedido de Clientes...", "mn3_3_2", "mn3_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.2.1", "3.3.2.1 - Emissão...", "mov_pedido_venda", "mn3_3_2", Tipo::Item, Acao::VarianteParsis, "Tfrmmov_pedido_venda_madereira", "Tfrmmov_pedido_venda_faccao", "TIPO_PEDIDO_VENDA", Novo::Desliga, 0},
    {"3.3.2.2", "3.3.2.2 - Baixa Manual...", "mov_pedido_venda_baixa_manual", "mn3_3_2", Tipo::Item, Acao::Padrao, "Tfrmmov_pedido_venda_baixa_manual", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.2.3", "3.3.2.3 - Baixa da Produção dos Pedidos de Venda...", "mov_pedido_venda_baixa_producao", "mn3_3_2", Tipo::Item, Acao::Padrao, "Tfrmmov_pedido_venda_baixa_producao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.3", "3.3.3 - Nota Fiscal Eletrônica - ( NFe )...", "mn3_3_3", "mn3_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.3.1", "3.3.3.1 - Emissão NFe ...", "mov_nota_fiscal_venda", "mn3_3_3", Tipo::Item, Acao::NovoDocumento, "Tfrmmov_nota_fiscal_venda", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.3.2", "3.3.3.2 - Gerenciar NFe ...", "mov_nota_fiscal_venda_gerenciar_nfe", "mn3_3_3", Tipo::Item, Acao::ExecutarNFe, nullptr, nullptr, "Gerenciar_NFE", Novo::Mantem, 0},
    {"3.3.3.3", "3.3.3.3 - Inutilizar Numeração", "mov_inutilizar_numeracao_nfe", "mn3_3_3", Tipo::Item, Acao::ExecutarNFe, nullptr, nullptr, "Inutilizar", Novo::Mantem, 0},
    {"3.3.4", "3.3.4 - Alteração dos Dados da Emissão da Nota Fiscal...", "mov_nota_fiscal_venda_alteracao", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_nota_fiscal_venda_alteracao", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.5", "3.3.5 - Exportação dos Arquivos XML...", "mov_exportacao_nfe", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_exportacao_nfe", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.6", "3.3.6 - Emissão das Duplicatas...", "mov_emissao_duplicata", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_emissao_duplicata", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.7", "3.3.7 - Emissão das Duplicatas Descontadas na Factoring / Banco...", "mov_pedido_venda_duplicata_descontada", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_pedido_venda_duplicata_descontada", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.8", "3.3.8 - Expedição..", "mn3_3_8", "mn3_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.8.1", "3.3.8.1 - Emissão de Aviso de Embarque...", "mov_nota_fiscal_venda_emissao_aviso_embarque", "mn3_3_8", Tipo::Item, Acao::Padrao, "Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.8.2", "3.3.8.2 - Emissão da Minuta de Despacho...", "mov_emissao_minuta_despacho", "mn3_3_8", Tipo::Item, Acao::Padrao, "Tfrmmov_emissao_minuta_despacho", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.8.3", "3.3.8.3 - Lançamento da Nota Fiscal de Embarque...", "mov_nota_fiscal_venda_embarque", "mn3_3_8", Tipo::Item, Acao::Padrao, "Tfrmmov_nota_fiscal_venda_embarque", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn3_3_8", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.8.4", "3.3.8.4 - Emissão de Duplicatas / Boletos Bancários (C.I.)...", "mov_expedicao_emissao_duplicata_boleto_controle_interno", "mn3_3_8", Tipo::Item, Acao::Padrao, "Tfrmmov_expedicao_emissao_duplicata_boleto_controle_interno", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.8.5", "3.3.8.5 - Emissão de Duplicatas / Boletos Bancários (N.F.)...", "mov_expedicao_emissao_duplicata_boleto_nota_fiscal", "mn3_3_8", Tipo::Item, Acao::Padrao, "Tfrmmov_expedicao_emissao_duplicata_boleto_nota_fiscal", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.8.6", "3.3.8.6 - Emissão de Etiqueta de Embarque / Recibo de Entrega...", "mov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem", "mn3_3_8", Tipo::Item, Acao::Padrao, "Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn3_3_8", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.8.7", "3.3.8.7 - Termo de Garantia...", "mov_termo_garantia", "mn3_3_8", Tipo::Item, Acao::Padrao, "Tfrmmov_termo_garantia", nullptr, nullptr, Novo::Liga, 0},
    {"3.3.9", "3.3.9 - Controle Interno...", "mov_controle_interno", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_controle_interno", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.10", "3.3.10 - Rotina de Exclusão do Controle Interno...", "mov_controle_interno_rotina_exclusao", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_controle_interno_rotina_exclusao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.11", "3.3.11 - Emissão do EBCT...", "mov_ebct", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_ebct", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.12", "3.3.12 - Registro das Operações de Mercadorias da Nota Fiscal de Saída...", "mov_nota_fiscal_venda_registro_operacao_mercadoria", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.13", "3.3.13 - Lista da Tabela de Preços...", "mov_lista_tabela_preco", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_lista_tabela_preco", nullptr, nullptr, Novo::Desliga, 0},
    {"3.3.14", "3.3.14 - Rotina da Alteração do Representante dos Clientes...", "mov_alteracao_representante_cliente", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_alteracao_representante_cliente", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.15", "3.3.15 - Emissão do Sintegra...", "mov_sintegra", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_sintegra", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn3_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.16", "3.3.16 - Conhecimento Transporte Eletrônico - ( CTe )...", "mn3_3_16", "mn3_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.16.1", "3.3.16.1 - Emissão CTe ...", "mov_conhecimento_transporte", "mn3_3_16", Tipo::Item, Acao::NovoDocumento, "Tfrmmov_conhecimento_transporte", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.16.2", "3.3.16.2 - Gerenciamento CTe ...", "mov_conhecimento_transporte_gerenciar_cte", "mn3_3_16", Tipo::Item, Acao::ExecutarCTe, nullptr, nullptr, "Gerenciar_CTE", Novo::Mantem, 0},
    {"3.3.16.3", "3.3.16.3 - Carta de Correção do CTe ...", "mov_carta_correcao_cte", "mn3_3_16", Tipo::Item, Acao::Padrao, "Tfrmmov_carta_correcao_cte", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.16.4", "3.3.16.4 - Inutilizar Numeração", "mov_inutilizar_numeracao_cte", "mn3_3_16", Tipo::Item, Acao::ExecutarCTe, nullptr, nullptr, "Inutilizar", Novo::Mantem, 0},
    {"", "-", "", "mn3_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.17", "3.3.17 - Manifesto de Documentos Eletrônico - ( MDFe)...", "mn3_3_17", "mn3_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.17.1", "3.3.17.1 - Emissão MDFe...", "mov_manifesto_documento_fiscal", "mn3_3_17", Tipo::Item, Acao::NovoDocumento, "Tfrmmov_manifesto_documento_fiscal", nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.17.2", "3.3.17.2 - Gerenciamento MDFe ...", "mov_manifesto_documento_fiscal_gerenciar", "mn3_3_17", Tipo::Item, Acao::GerenciarMDFe, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn3_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.3.18", "3.3.18 - Mala Direta", "mov_mala_direta", "mn3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_mala_direta", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4", "3.4 - Relatórios", "mn3_4", "mnvendas", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1", "3.4.1 - Notas Fiscais", "mn3_4_1", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.1", "3.4.1.1 - Notas Fiscais Emitidas...", "rel_mapa_nota_fiscal_venda", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_venda", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.2", "3.4.1.2 - Notas Fiscais Emitidas por Cliente...", "rel_mapa_nota_fiscal_venda_por_cliente", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_venda_por_cliente", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.3", "3.4.1.3 - Notas Fiscais Emitidas por Região...", "rel_mapa_nota_fiscal_venda_por_regiao", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_venda_por_regiao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.4", "3.4.1.4 - Notas Fiscais Faturadas por Representante...", "rel_mapa_nota_fiscal_venda_faturamento", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_venda_faturamento", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.5", "3.4.1.5 - Notas Fiscais Emitidas por Associado...", "rel_mapa_nota_fiscal_venda_por_associado", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_venda_por_associado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.6", "3.4.1.6 - Notas Fiscais Emitidas por Grupo/SubGrupo...", "rel_mapa_nota_fiscal_grupo_subgrupo", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_grupo_subgrupo", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.7", "3.4.1.7 - Notas Fiscais - Impostos...", "rel_mapa_nota_fiscal_venda_imposto", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_venda_imposto", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.8", "3.4.1.8 - Notas Fiscais da Substituição Tributária por Estado...", "rel_nota_fiscal_venda_substituicao_tributaria_por_estado", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_nota_fiscal_venda_substituicao_tributaria_por_estado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.9", "3.4.1.9 - Notas Fiscais de IPI por Natureza de Operação...", "rel_nota_fiscal_venda_ipi_por_natureza_operacao", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_nota_fiscal_venda_ipi_por_natureza_operacao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.10", "3.4.1.10 - Notas Fiscais dos Fretes...", "rel_nota_fiscal_venda_valor_frete", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_nota_fiscal_venda_valor_frete", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.11", "3.4.1.11 - Notas Fiscais das Bonificações...", "rel_nota_fiscal_venda_bonificacao", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_nota_fiscal_venda_bonificacao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.12", "3.4.1.12 - Notas Fiscais dos Pesos Brutos por Grupo/Subgrupo...", "rel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.1.13", "3.4.1.13 - Notas Fiscais Detalhado...", "rel_mapa_nota_fiscal_venda_detalhado", "mn3_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_nota_fiscal_venda_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2", "3.4.2 - Pedidos de Clientes", "mn3_4_2", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.1", "3.4.2.1 - Pedidos Pendentes...", "rel_mapa_pedido_venda_pendente", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_venda_pendente", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.2", "3.4.2.2 - Pedidos por Lotes...", "rel_mapa_pedido_venda_lote", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_venda_lote", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.3", "3.4.2.3 - Pedidos Pendentes por Grupo/SubGrupo...", "rel_mapa_pedido_venda_pendente_grupo_subgrupo", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.4", "3.4.2.4 - Previsão de Faturamento dos Pedidos...", "rel_mapa_pedido_venda_previsao_faturamento", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_venda_previsao_faturamento", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.5", "3.4.2.5 - Pedidos ( Representante )...", "rel_mapa_pedido_venda_por_representante", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_venda_por_representante", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.6", "3.4.2.6 - Pedidos Detalhado ( Representante )...", "rel_mapa_pedido_venda_detalhado_representante", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_venda_detalhado_representante", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.7", "3.4.2.7 - Programação dos Pedidos...", "rel_pedido_venda_programacao", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_pedido_venda_programacao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.8", "3.4.2.8 - Pedidos de Venda (Detalhado)...", "rel_pedido_venda_detalhado", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_pedido_venda_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.9", "3.4.2.9 - Pedidos Resumido...", "rel_pedido_venda", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_pedido_venda", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.2.10", "3.4.2.10 - Pedidos por Produto...", "rel_mapa_pedido_venda_produto", "mn3_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_pedido_venda_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3", "3.4.3 - Representantes", "mn3_4_3", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.1", "3.4.3.1 - Representantes por Estado...", "rel_mapa_representante_venda", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_representante_venda", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn3_4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.2", "3.4.3.2 - Comissão ( Resumida )...", "rel_mapa_comissao_representante_resumido", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_comissao_representante_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.3", "3.4.3.3 - Comissão ( Detalhada )...", "rel_mapa_comissao_representante_detalhado", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_comissao_representante_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn3_4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.4", "3.4.3.4 - Extrato ( Resumido )...", "rel_mapa_extrato_comissao_representante_resumido", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_extrato_comissao_representante_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.5", "3.4.3.5 - Extrato ( Detalhado )...", "rel_mapa_extrato_comissao_representante_detalhado", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_extrato_comissao_representante_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn3_4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.6", "3.4.3.6 - Vendas ( Sintético )...", "rel_mapa_comissao_venda_resumido", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_comissao_venda_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.7", "3.4.3.7 - Vendas ( Resumido )...", "rel_mapa_venda_representante_resumido", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_venda_representante_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.8", "3.4.3.8 - Vendas ( Detalhado )... ", "rel_mapa_comissao_venda_detalhado", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_comissao_venda_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn3_4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.9", "3.4.3.9 - Demonstrativo Mensal (Resumido)...", "rel_mapa_demonstrativo_venda_mensal_representante_resumido", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_demonstrativo_venda_mensal_representante_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.10", "3.4.3.10 - Demonstrativo Mensal (Detalhado)...", "rel_mapa_demonstrativo_venda_mensal_representante_detalhado", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_demonstrativo_venda_mensal_representante_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn3_4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.3.11", "3.4.3.11 - Vendas por Estado\\Grupo\\Subgrupo...", "rel_venda_representante_por_estado_grupo_subgrupo", "mn3_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_venda_representante_por_estado_grupo_subgrupo", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.4", "3.4.4 - Controle Interno", "mn3_4_4", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.4.1", "3.4.4.1 - Controle Interno Diário...", "rel_mapa_controle_interno_diario", "mn3_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_controle_interno_diario", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.4.2", "3.4.4.2 - Controle Interno ( Resumido )...", "rel_mapa_controle_interno_resumido", "mn3_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_controle_interno_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.4.3", "3.4.4.3 - Controle Interno ( Detalhado )...", "rel_mapa_controle_interno_detalhado", "mn3_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_controle_interno_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.5", "3.4.5 - Faturamento", "mn3_4_5", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.5.1", "3.4.5.1 - Resumo de Faturamento...", "rel_mapa_resumo_faturamento", "mn3_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_resumo_faturamento", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.5.2", "3.4.5.2 - Resumo de Faturamento Detalhado...", "rel_mapa_resumo_faturamento_detalhado", "mn3_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_resumo_faturamento_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.5.3", "3.4.5.3 - Faturamento por Representante...", "rel_mapa_faturamento_vendedor", "mn3_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_faturamento_vendedor", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.5.4", "3.4.5.4 - Faturamento por Representante, Grupo e Subgrupo de Produtos...", "rel_mapa_faturamento_vendedor_grupo_subgrupo_produto", "mn3_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.5.5", "3.4.5.5 - Faturamento por Margem de Contribuição...", "rel_mapa_faturamento_margem_contribuicao", "mn3_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_faturamento_margem_contribuicao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.6", "3.4.6 - Estoque", "mn3_4_6", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.6.1", "3.4.6.1 - Estoque dos Produtos por Grupo / SubGrupo...", "rel_mapa_estoque_produto_por_grupo_subgrupo", "mn3_4_6", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.6.2", "3.4.6.2 - Estoque dos Produtos (Grade) por Grupo / Subgrupo...", "rel_mapa_estoque_produto_grade_por_grupo_subgrupo", "mn3_4_6", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.7", "3.4.7 - Curva ABC", "mn3_4_7", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.7.1", "3.4.7.1 - Curva Abc por Cliente...", "rel_mapa_curva_abc_venda_por_cliente", "mn3_4_7", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_curva_abc_venda_por_cliente", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.7.2", "3.4.7.2 - Curva Abc por Estado...", "rel_mapa_curva_abc_venda_por_estado", "mn3_4_7", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_curva_abc_venda_por_estado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.7.3", "3.4.7.3 - Curva Abc por Produto...", "rel_mapa_curva_abc_venda_por_produto", "mn3_4_7", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_curva_abc_venda_por_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.7.4", "3.4.7.4 - Curva Abc por Cliente e Produto...", "rel_mapa_curva_abc_venda_por_cliente_produto", "mn3_4_7", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_curva_abc_venda_por_cliente_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.8", "3.4.8 - Vendas", "mn3_4_8", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.8.1", "3.4.8.1 - Vendas por Estado...", "rel_mapa_venda_por_estado", "mn3_4_8", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_venda_por_estado", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.8.2", "3.4.8.2 - Vendas Por Produtos...", "rel_mapa_venda_por_produto", "mn3_4_8", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_venda_por_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.8.3", "3.4.8.3 - Venda dos Produtos Mensais ( Plano de Contas )...", "rel_mapa_venda_mensal_produto_por_plano_contas", "mn3_4_8", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_venda_mensal_produto_por_plano_contas", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.9", "3.4.9 - Clientes", "mn3_4_9", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.9.1", "3.4.9.1 - Listagem...", "rel_mapa_cliente", "mn3_4_9", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_cliente", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.9.2", "3.4.9.2 - Clientes por Cidade...", "rel_mapa_cliente_por_cidade", "mn3_4_9", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_cliente_por_cidade", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.9.3", "3.4.9.3 - Clientes sem Movimentação...", "rel_mapa_cliente_sem_movimentacao", "mn3_4_9", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_cliente_sem_movimentacao", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.10", "3.4.10 - Demonstrativo Mensal por Referência...", "rel_mapa_demonstrativo_venda_mensal_por_referencia", "mn3_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.11", "3.4.11 - Orçamentos", "mn3_4_11", "mn3_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.11.1", "3.4.11.1 - Orçamentos...", "rel_mapa_orcamento", "mn3_4_11", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_orcamento", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.11.2", "3.4.11.2 - Orçamentos ( Consumo de Matéria Prima)...", "rel_mapa_orcamento_consumo_materia_prima", "mn3_4_11", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_orcamento_consumo_materia_prima", nullptr, nullptr, Novo::Mantem, 0},
    {"3.4.12", "3.4.12 -  Conhecimento de Transporte Eletrônico", "rel_conhecimento_transporte", "mn3_4", Tipo::Item, Acao::Padrao, "Tfrmrel_conhecimento_transporte", nullptr, nullptr, Novo::Mantem, 0},
    {"4", "4 - Financeiro", "mnfinanceiro", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.1", "4.1 - Cadastros", "mn4_1", "mnfinanceiro", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.1.1", "4.1.1 - Bancos...", "cad_banco", "mn4_1", Tipo::Item, Acao::Padrao, "Tfrmcad_banco", nullptr, nullptr, Novo::Liga, 0},
    {"4.1.2", "4.1.2 - Conta Corrente...", "cad_conta_corrente", "mn4_1", Tipo::Item, Acao::Padrao, "Tfrmcad_conta_corrente", nullptr, nullptr, Novo::Liga, 0},
    {"4.1.3", "4.1.3 - Ocorrência de Títulos...", "cad_ocorrencia_titulo", "mn4_1", Tipo::Item, Acao::Padrao, "Tfrmcad_ocorrencia_titulo", nullptr, nullptr, Novo::Liga, 0},
    {"4.1.4", "4.1.4 - Situação do Título...", "cad_situacao_titulo", "mn4_1", Tipo::Item, Acao::Padrao, "Tfrmcad_situacao_titulo", nullptr, nullptr, Novo::Liga, 0},
    {"4.1.5", "4.1.5 - Instrução de Cobrança...", "cad_instrucao_cobranca", "mn4_1", Tipo::Item, Acao::Padrao, "Tfrmcad_instrucao_cobranca", nullptr, nullptr, Novo::Liga, 0},
    {"4.1.6", "4.1.6 - Forma de Pagamento...", "cad_forma_pagamento", "mn4_1", Tipo::Item, Acao::Padrao, "Tfrmcad_forma_pagamento", nullptr, nullptr, Novo::Liga, 0},
    {"4.1.7", "4.1.7 - Descrição de Receita/Despesa...", "cad_descricao_receita_despesa", "mn4_1", Tipo::Item, Acao::Padrao, "Tfrmcad_descricao_receita_despesa", nullptr, nullptr, Novo::Liga, 0},
    {"4.2", "4.2 - Consultas", "mn4_2", "mnfinanceiro", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.2.1", "4.2.1 - Consulta do Extrato Bancário...", "cons_extrato_bancario", "mn4_2", Tipo::Item, Acao::Padrao, "Tfrmcons_extrato_bancario", nullptr, nullptr, Novo::Desliga, 0},
    {"4.2.2", "4.2.2 - Consulta do Histórico do Contas a Receber...", "cons_historico_contas_receber", "mn4_2", Tipo::Item, Acao::Padrao, "Tfrmcons_historico_contas_receber", nullptr, nullptr, Novo::Desliga, 0},
    {"4.2.3", "4.2.3 - Consulta do Histórico dos Cheques Recebidos...", "cons_historico_cheque_recebido", "mn4_2", Tipo::Item, Acao::Padrao, "Tfrmcons_historico_cheque_recebido", nullptr, nullptr, Novo::Desliga, 0},
    {"4.2.4", "4.2.4 - Consulta do Histórico do Contas a Pagar...", "cons_historico_contas_pagar", "mn4_2", Tipo::Item, Acao::Padrao, "Tfrmcons_historico_contas_pagar", nullptr, nullptr, Novo::Desliga, 0},
    {"4.2.5", "4.2.5 - Histórico do Cliente...", "cons_historico_cliente_02", "mn4_2", Tipo::Item, Acao::HistoricoCliente, "Tfrmcons_historico_cliente", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.2.6", "4.2.6 - Histórico do Fornecedor...", "cons_historico_fornecedor_02", "mn4_2", Tipo::Item, Acao::Padrao, "Tfrmcons_historico_fornecedor", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.3", "4.3 - Rotinas", "mn4_3", "mnfinanceiro", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.1", "4.3.1 - Contas a Pagar", "mn4_3_1", "mn4_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.1.1", "4.3.1.1 - Baixa das Contas a Pagar (Fornecedor) ...", "mov_contas_pagar", "mn4_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_contas_pagar", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.1.2", "4.3.1.2 - Baixa das Contas a Pagar (Filtros) ...", "mov_contas_pagar_filtro", "mn4_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_contas_pagar_filtro", nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.1.3", "4.3.1.3 - Confirmação do Recebimento da Fatura...", "mov_contas_pagar_confirmacao_recebimento_fatura", "mn4_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_contas_pagar_confirmacao_recebimento_fatura", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.1.4", "4.3.1.4 - Programação das Contas a Pagar...", "mov_programacao_pagamento_contas_pagar", "mn4_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_programacao_pagamento_contas_pagar", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.1.5", "4.3.1.5 - Baixa da Programação dos Pagamentos...", "mov_programacao_pagamento_contas_pagar_baixa", "mn4_3_1", Tipo::Item, Acao::Padrao, "Tfrmmov_programacao_pagamento_contas_pagar_baixa", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.2", "4.3.2 - Cheques Emitidos", "mn4_3_2", "mn4_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.2.1", "4.3.2.1 - Lançamento dos Cheques Emitidos...", "mov_cheque_emitido", "mn4_3_2", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_emitido", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.2.2", "4.3.2.2 - Baixa dos Cheques Emitidos...", "mov_cheque_emitido_baixa", "mn4_3_2", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_emitido_baixa", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.3", "4.3.3 - Contas a Receber", "mn4_3_3", "mn4_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.3.1", "4.3.3.1 - Baixa das Contas a Receber (Cliente) ...", "mov_contas_receber", "mn4_3_3", Tipo::Item, Acao::BaixaContasReceber, "Tfrmmov_contas_receber", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.3.2", "4.3.3.2 - Baixa das Contas a Receber (Filtros) ...", "mov_contas_receber_filtro", "mn4_3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_contas_receber_filtro", nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.3.3", "4.3.3.3 - Remessa de Títulos p/ Banco...", "mov_contas_receber_emissao_bordero", "mn4_3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_contas_receber_emissao_bordero", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.3.4", "4.3.3.4 - Ocorrência dos Títulos dos Clientes...", "mov_ocorrencia_titulo", "mn4_3_3", Tipo::Item, Acao::OcorrenciaTitulo, "Tfrmmov_contas_receber", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.3.5", "4.3.3.5 - Renegociação dos Títulos...", "mov_renegociacao_titulo_cliente", "mn4_3_3", Tipo::Item, Acao::Padrao, "Tfrmmov_renegociacao_titulo_cliente", nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.3.6", "4.3.3.6 - Antecipação de recebíveis", "mov_contas_receber_antecipacao", "mn4_3_3", Tipo::Item, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.4", "4.3.4 - Cheque de Clientes", "mn4_3_4", "mn4_3", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.4.1", "4.3.4.1 - Lançamento dos Cheques dos Clientes...", "mov_cheque_recebido", "mn4_3_4", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_recebido", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn4_3_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.4.2", "4.3.4.2 - Depósito dos Cheques Recebidos...", "mov_cheque_recebido_deposito", "mn4_3_4", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_recebido_deposito", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.4.3", "4.3.4.3 - Liberação do Depósito...", "mov_cheque_recebido_liberacao_deposito", "mn4_3_4", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_recebido_liberacao_deposito", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.4.4", "4.3.4.4 - Devolução de Cheque S/Fundo em Depósito...", "mov_cheque_recebido_devolucao", "mn4_3_4", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_recebido_devolucao", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_3_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.4.5", "4.3.4.5 - Estorno dos Cheques Repassados ao Fornecedor... ", "mov_cheque_recebido_estorno_repassado", "mn4_3_4", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_recebido_estorno_repassado", nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.4.6", "4.3.4.6 - Devolução de Cheque S/Fundo Repassado...", "mov_cheque_recebido_devolucao_cheque_repassado", "mn4_3_4", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_recebido_devolucao_cheque_repassado", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_3_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.4.7", "4.3.4.7 - Transferência dos Cheques Entre Empresas...", "mov_cheque_recebido_transferencia", "mn4_3_4", Tipo::Item, Acao::Padrao, "Tfrmmov_cheque_recebido_transferencia", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.5", "4.3.5 - Adiantamentos de Clientes...", "mov_adiantamento_recebimento", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_adiantamento_recebimento", nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.6", "4.3.6 - Adiantamentos de Fornecedores...", "mov_adiantamento_pagamento", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_adiantamento_pagamento", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.7", "4.3.7 - Lançamento das Receitas...", "mov_receita", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_receita", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.8", "4.3.8 - Lançamento das Despesas...", "mov_despesa", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_despesa", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.9", "4.3.9 - Emissão de Recibo à Fornecedores...", "mov_recibo_fornecedor", "mn4_3", Tipo::Item, Acao::ReciboFornecedor, "Tfrmmov_recibo_fornecedor", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.10", "4.3.10 - Emissão de Recibo à Clientes...", "mov_recibo", "mn4_3", Tipo::Item, Acao::ReciboCliente, "Tfrmmov_recibo", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.11", "4.3.11 - Acerto de Saldo do Extrato Bancário...", "mov_extrato_bancario_acerto_saldo", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_extrato_bancario_acerto_saldo", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.12", "4.3.12 - Transferência entre as Contas Bancárias...", "mov_extrato_bancario_transferencia", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_extrato_bancario_transferencia", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.13", "4.3.13 - Retirada de Dinheiro / Cheque do Caixa...", "mov_extrato_bancario_retirada", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_extrato_bancario_retirada", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.14", "4.3.14 - Lançamento de Depósito em Conta Corrente (Não Identificado)...", "mov_deposito", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_deposito", nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.15", "4.3.15 - Lançamento da Folha de Pagamento por Centro de Custo...", "mov_lancamento_salarios_centro_custo", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_lancamento_salarios_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.16", "4.3.16 - Empenhar Comissão...", "mov_empenhar_comissao", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_empenhar_comissao", nullptr, nullptr, Novo::Desliga, 0},
    {"4.3.17", "4.3.17 - Pagamento da Comissão dos Representantes...", "mov_pagamento_comissao_representante", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_pagamento_comissao_representante", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mn4_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.18", "4.3.18 - Gerar Lotes ( Boletos )...", "mov_boleto_gerar_lote", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_boleto_gerar_lote", nullptr, nullptr, Novo::Mantem, 0},
    {"4.3.19", "4.3.19 - Retorno dos Lotes ( Boletos )...", "mov_boleto_retorno", "mn4_3", Tipo::Item, Acao::Padrao, "Tfrmmov_boleto_retorno", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4", "4.4 - Relatórios", "mn4_4", "mnfinanceiro", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.1", "4.4.1 - Contas a Pagar", "mn4_4_1", "mn4_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.1.1", "4.4.1.1 - Contas a Pagar ( Diário )...", "rel_mapa_contas_pagar_vencimento_diario", "mn4_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_vencimento_diario", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.1.2", "4.4.1.2 - Contas a Pagar em Aberto ( Resumido )...", "rel_mapa_contas_pagar_em_aberto_resumido", "mn4_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_em_aberto_resumido", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.1.3", "4.4.1.3 - Contas a Pagar ( Detalhado )...", "rel_mapa_contas_pagar_detalhado", "mn4_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_detalhado", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.1.4", "4.4.1.4 - Contas a Pagar ( Tipo de Fornecedor )...", "rel_mapa_contas_pagar_tipo_fornecedor", "mn4_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_tipo_fornecedor", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.1.5", "4.4.1.5 - Contas a Pagar ( Retroativo )...", "rel_mapa_contas_pagar_detalhado_retroativo", "mn4_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_detalhado_retroativo", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.1.6", "4.4.1.6 - Contas a Pagar ( Plano de Contas )...", "rel_mapa_contas_pagar_detalhado_plano_contas", "mn4_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_detalhado_plano_contas", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.1.7", "4.4.1.7 - Contas a Pagar ( Centro Custo / Plano Contas)...", "rel_mapa_contas_pagar_por_centro_custo", "mn4_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_por_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.2", "4.4.2 - Contas a Receber", "mn4_4_2", "mn4_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.2.1", "4.4.2.1 - Contas a Receber em Aberto ( Resumido )...", "rel_mapa_contas_receber_em_aberto_resumido", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_em_aberto_resumido", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.2.2", "4.4.2.2 - Contas a Receber ( Mensal )...", "rel_mapa_contas_receber_mensal", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_mensal", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.2.3", "4.4.2.3 - Contas a Receber por Cliente...", "rel_mapa_contas_receber_detalhado_por_cliente", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_detalhado_por_cliente", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.2.4", "4.4.2.4 - Contas a Receber por Associado...", "rel_mapa_contas_receber_detalhado_por_associado", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_detalhado_por_associado", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.2.5", "4.4.2.5 - Contas a Receber por Representante...", "rel_mapa_contas_receber_detalhado_por_representante", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_detalhado_por_representante", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.2.6", "4.4.2.6 - Contas a Receber ( Retroativo )...", "rel_mapa_contas_receber_detalhado_retroativo", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_detalhado_retroativo", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.2.7", "4.4.2.7 - Contas a Receber por Plano de Contas...", "rel_mapa_contas_receber_detalhado_por_plano_contas", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_detalhado_por_plano_contas", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.2.8", "4.4.2.8 - Contas a Receber por Centro de Custo...", "rel_mapa_contas_receber_por_centro_custo", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_receber_por_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_4_2", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.2.9", "4.4.2.9 - Cheques Recebidos...", "rel_mapa_cheque_recebido", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_cheque_recebido", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"", "-", "", "mn4_4_2", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.2.10", "4.4.2.10 - Duplicatas Descontadas por Lote...", "rel_mapa_duplicata_descontada_por_lote", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_duplicata_descontada_por_lote", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.2.11", "4.4.2.11 - Emissão das Duplicatas Descontadas...", "rel_mapa_duplicata_descontada", "mn4_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_duplicata_descontada", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.3", "4.4.3 - Mapa da Previsão do Fluxo de Caixa...", "rel_mapa_previsao_fluxo_caixa", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_previsao_fluxo_caixa", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"4.4.4", "4.4.4 - Extrato Bancário...", "rel_mapa_extrato_bancario", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_extrato_bancario", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.5", "4.4.5 - Adiantamento de Fornecedores...", "rel_mapa_adiantamento_fornecedores", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_adiantamento_fornecedores", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.6", "4.4.6 - Plano de Contas...", "rel_mapa_plano_contas", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_plano_contas", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.7", "4.4.7 - Mapa dos Cheques Emitidos...", "rel_mapa_cheque_emitido", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_cheque_emitido", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.8", "4.4.8 - Mapa das Receitas ( Centro de Custo )...", "rel_mapa_receitas_centro_custo", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_receitas_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.9", "4.4.9 - Mapa das Despesas ( Centro de Custo )...", "rel_mapa_despesas_centro_custo", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_despesas_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.10", "4.4.10 - Mapa das Despesas por Nível de Plano de Contas...", "rel_mapa_despesas_plano_contas_por_nivel", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_despesas_plano_contas_por_nivel", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn4_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.4.11", "4.4.11 - Mapa dos Depósitos em Conta Corrente (Não Idêntificados)...", "rel_mapa_deposito", "mn4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_deposito", nullptr, nullptr, Novo::Mantem, 0},
    {"4.5", "4.5 - Emissão", "mn4_5", "mnfinanceiro", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"4.5.1", "4.5.1 - Cheques Emitidos não Impressos...", "cons_cheque_emitido_impressao_pendente", "mn4_5", Tipo::Item, Acao::Padrao, "Tfrmcons_cheque_emitido_impressao_pendente", nullptr, nullptr, Novo::Liga, 0},
    {"5", "5 - Produção", "mnproducao", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.1", "5.1 - Cadastros", "mn5_1", "mnproducao", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.1.1", "5.1.1 - Setor...", "cad_setor_producao", "mn5_1", Tipo::Item, Acao::Padrao, "Tfrmcad_setor_producao", nullptr, nullptr, Novo::Liga, 0},
    {"5.1.2", "5.1.2 - Desenho...", "cad_desenho_producao", "mn5_1", Tipo::Item, Acao::Padrao, "Tfrmcad_desenho_producao", nullptr, nullptr, Novo::Liga, 0},
    {"5.1.3", "5.1.3 - Centro de Custo...", "cad_centro_custo", "mn5_1", Tipo::Item, Acao::CentroCusto, "Tfrmcad_centro_custo", nullptr, nullptr, Novo::Liga, 0},
    {"5.1.4", "5.1.4 - Máquinas da Produção...", "cad_maquina", "mn5_1", Tipo::Item, Acao::Padrao, "Tfrmcad_maquina", nullptr, nullptr, Novo::Liga, 0},
    {"5.1.5", "5.1.5 - Processo de Produção...", "cad_processo_producao", "mn5_1", Tipo::Item, Acao::Padrao, "Tfrmcad_processo_producao", nullptr, nullptr, Novo::Liga, 0},
    {"5.2", "5.2 - Consultas", "mn5_2", "mnproducao", Tipo::Vazio, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.3", "5.3 - Rotinas", "mn5_3", "mnproducao", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.1", "5.3.1 - Programação de Lote...", "mov_programacao_lote", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_programacao_lote", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.2", "5.3.2 - Controle de Produção Diária...", "mov_controle_producao_diaria", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_controle_producao_diaria", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.3", "5.3.3 - Atualização do Custo da Hora Mensal dos Funcionários...", "mov_atualizar_custo_hora_mensal_funcionario", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_atualizar_custo_hora_mensal_funcionario", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn5_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.4", "5.3.4 - Abertura da Ordem de Produção...", "mov_abertura_ordem_producao_por_lote_fabricacao", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_abertura_ordem_producao_por_lote_fabricacao", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.5", "5.3.5 - Gerar Ordem de Produção pelos Pedidos...", "mov_ordem_producao_madereira_geracao", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_ordem_producao_madereira_geracao", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.6", "5.3.6 - Ordem de Produção...", "mov_ordem_producao", "mn5_3", Tipo::Item, Acao::VarianteParsis, "Tfrmmov_ordem_producao_madereira", "Tfrmmov_ordem_producao_faccao", "TIPO_ORDEM_PRODUCAO", Novo::Mantem, 0},
    {"5.3.7", "5.3.7 - Baixa das Ordens de Produção...", "mov_ordem_producao_baixa", "mn5_3", Tipo::Item, Acao::VarianteParsis, "Tfrmmov_ordem_producao_madereira_baixa", "Tfrmmov_ordem_producao_faccao_baixa", "TIPO_ORDEM_PRODUCAO", Novo::Mantem, 0},
    {"", "-", "", "mn5_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.8", "5.3.8 - Ordem de Serviço...", "mov_ordem_servico", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_ordem_servico", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.9", "5.3.9 - Baixa das Ordens de Serviço...", "mov_ordem_servico_baixa_por_fornecedor", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_ordem_servico_baixa_por_fornecedor", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.10", "5.3.10 - Entrada do Estoque dos Produtos...", "mov_entrada_estoque_produto", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_entrada_estoque_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.11", "5.3.11 - Baixa do Estoque dos Produtos...", "mov_baixa_estoque_produto", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_baixa_estoque_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.12", "5.3.12 - Geração dos Códigos de Barra por Produto...", "mov_gera_codigo_barra_por_produto", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_gera_codigo_barra_por_produto", nullptr, nullptr, Novo::Mantem, 0},
    {"5.3.13", "5.3.13 - Geração dos Códigos de Barra por Grade dos Produtos...", "mov_gera_codigo_barra", "mn5_3", Tipo::Item, Acao::Padrao, "Tfrmmov_gera_codigo_barra", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4", "5.4 - Relatórios", "mn5_4", "mnproducao", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.1", "5.4.1 - Lotes", "mn5_4_1", "mn5_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.1.1", "5.4.1.1 - Desenhos por Lote...", "rel_mapa_desenho_por_lote", "mn5_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_desenho_por_lote", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"5.4.1.2", "5.4.1.2 - Requisição de Compras por Lote...", "rel_mapa_requisicao_compras_por_lote", "mn5_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_requisicao_compras_por_lote", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"5.4.1.3", "5.4.1.3 - Lotes de Produção...", "rel_mapa_lote_producao", "mn5_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_lote_producao", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.1.4", "5.4.1.4 - Custo Mão de Obra...", "rel_mapa_producao_custo_mao_obra_lote", "mn5_4_1", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_producao_custo_mao_obra_lote", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.2", "5.4.2 - Funcionários", "mn5_4_2", "mn5_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.2.1", "5.4.2.1 - Horas Mensais Trabalhadas...", "rel_mapa_producao_horas_mensais_trabalhadas_por_funcionario", "mn5_4_2", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.3", "5.4.3 - Máquinas", "mn5_4_3", "mn5_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.3.1", "5.4.3.1 - Horas Mensais Trabalhadas...", "rel_mapa_producao_horas_mensais_trabalhadas_por_maquina", "mn5_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.3.2", "5.4.3.2 - Horas Mensais (Resumido)...", "rel_mapa_producao_horas_mensais_por_maquina_resumido", "mn5_4_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.4", "5.4.4 - Corte", "mn5_4_4", "mn5_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.4.1", "5.4.4.1 - Controle dos Cortes...", "rel_mapa_producao_controle_corte", "mn5_4_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_producao_controle_corte", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.5", "5.4.5 - Ordens de Serviço", "mn5_4_5", "mn5_4", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.5.1", "5.4.5.1 - Serviços Prestados por Fornecedor...", "rel_mapa_ordem_servico_prestado_por_fornecedor", "mn5_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.5.2", "5.4.5.2 - Ordens de Serviço Detalhadas...", "rel_mapa_ordem_servico_detalhado", "mn5_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_ordem_servico_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.5.3", "5.4.5.3 - Ordens de Serviço ( Processo de Produção )...", "rel_mapa_ordem_servico_processo", "mn5_4_5", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_ordem_servico_processo", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn5_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.6", "5.4.6 - Centro de Custo...", "rel_mapa_centro_custo", "mn5_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.7", "5.4.7 - Máquinas por Centro de Custo...", "rel_mapa_maquina_por_centro_custo", "mn5_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_maquina_por_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.8", "5.4.8 - Funcionários por Centro de Custo...", "rel_mapa_funcionario_por_centro_custo", "mn5_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_funcionario_por_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.9", "5.4.9 - Despesas po Centro de Custo...", "rel_mapa_contas_pagar_detalhado_centro_custo", "mn5_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_contas_pagar_detalhado_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn5_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.10", "5.4.10 - Ordem de Produção...", "rel_mapa_producao", "mn5_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_producao", nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.11", "5.4.11 - Ordem de Produção (Acompanhamento)...", "rel_mapa_producao_acompanhamento", "mn5_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_producao_acompanhamento", nullptr, nullptr, Novo::Liga, 0},
    {"", "-", "", "mn5_4", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"5.4.11", "5.4.11 - Entrada do Estoque dos Produtos...", "rel_mapa_entrada_estoque_produto", "mn5_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_entrada_estoque_produto", nullptr, nullptr, Novo::Liga, 0},
    {"6", "6 - Custos", "mncustos", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"6.1", "6.1 - Cadastros", "mn6_1", "mncustos", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"6.1.1", "6.1.1 - Custos Variáveis...", "cad_custo_variavel", "mn6_1", Tipo::Item, Acao::Padrao, "Tfrmcad_custo_variavel", nullptr, nullptr, Novo::Liga, 0},
    {"6.1.2", "6.1.2 - Custos Fixos...", "cad_custo_fixo", "mn6_1", Tipo::Item, Acao::Padrao, "Tfrmcad_custo_fixo", nullptr, nullptr, Novo::Liga, 0},
    {"6.1.3", "6.1.3 - Gasto Fixo Mensal...", "cad_gasto_fixo_mensal", "mn6_1", Tipo::Item, Acao::Padrao, "Tfrmcad_gasto_fixo_mensal", nullptr, nullptr, Novo::Liga, 0},
    {"6.2", "6.2 - Consultas", "mn6_2", "mncustos", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"6.2.1", "6.2.1 - Comparativo da Planilha de Custo x Custo dos Materiais...", "cons_comparativo_planilha_custo", "mn6_2", Tipo::Item, Acao::Padrao, "Tfrmcons_comparativo_planilha_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"6.3", "6.3 - Rotinas", "mn6_3", "mncustos", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"6.3.1", "6.3.1 - Alteração do Preço das Peças...", "mov_alteracao_preco_venda_produto", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_alteracao_preco_venda_produto", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"6.3.2", "6.3.2 - Alteração do Preço de Custo / Preço de Venda dos Produtos Acabados...", "mov_alteracao_custo_padrao_preco_venda_produto", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_alteracao_custo_padrao_preco_venda_produto", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"", "-", "", "mn6_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"6.3.3", "6.3.3 - Planilha de Custos Fixos...", "mov_planilha_custo_fixo_referencia", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_planilha_custo_fixo_referencia", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"6.3.4", "6.3.4 - Planilha de Custos dos Produtos...", "mov_planilha_custo_produto", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_planilha_custo_produto", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"", "-", "", "mn6_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"6.3.5", "6.3.5 - Orçamento dos Gastos Fixos Mensais...", "mov_orcamento_gasto_fixo_mensal", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_orcamento_gasto_fixo_mensal", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo},
    {"6.3.6", "6.3.6 - Orçamento dos Gastos Fixos Mensais ( Acerto Saldos )...", "mov_orcamento_gasto_fixo_mensal_acerto_saldos", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos", nullptr, nullptr, Novo::Desliga, 0},
    {"6.3.7", "6.3.7 - Orçamento das Compras por Estrutura dos Materiais...", "mov_orcamento_compra_estrutura_material", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_orcamento_compra_estrutura_material", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mn6_3", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"6.3.8", "6.3.8 - Despesas por Centro de Custo ( Trimestral )...", "rel_mapa_despesas_centro_custo_trimestral", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_despesas_centro_custo_trimestral", nullptr, nullptr, Novo::Mantem, 0},
    {"6.3.9", "6.3.9 - Lançamento do Custo Hora por Centro de Custo...", "mov_horas_trabalhadas_centro_custo", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_horas_trabalhadas_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"6.3.10", "6.3.10 - Lançamento da Depreciação por Centro de Custo...", "mov_depreciacao_centro_custo", "mn6_3", Tipo::Item, Acao::Padrao, "Tfrmmov_depreciacao_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"6.4", "6.4 - Relatórios", "mn6_4", "mncustos", Tipo::Vazio, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"7", "7 - Recursos Humanos", "mnrecursos_humanos", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"7.1", "7.1 - Cadastros", "mn7_1", "mnrecursos_humanos", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"7.1.1", "7.1.1 - Departamento da Empresa...", "cad_departamento", "mn7_1", Tipo::Item, Acao::Padrao, "Tfrmcad_departamento", nullptr, nullptr, Novo::Liga, 0},
    {"7.1.2", "7.1.2 - Cargo da Empresa...", "cad_cargo", "mn7_1", Tipo::Item, Acao::Padrao, "Tfrmcad_cargo", nullptr, nullptr, Novo::Liga, 0},
    {"7.1.3", "7.1.3 - Horário de Trabalho...", "cad_horario_trabalho", "mn7_1", Tipo::Item, Acao::Padrao, "Tfrmcad_horario_trabalho", nullptr, nullptr, Novo::Liga, 0},
    {"7.1.4", "7.1.4 - Funcionarios...", "cad_funcionario", "mn7_1", Tipo::Item, Acao::Padrao, "Tfrmcad_funcionario", nullptr, nullptr, Novo::Liga, 0},
    {"7.1.5", "7.1.5 - Situação da Solicitação de Emprego...", "cad_situacao_solicitacao_emprego", "mn7_1", Tipo::Item, Acao::Padrao, "Tfrmcad_situacao_solicitacao_emprego", nullptr, nullptr, Novo::Liga, 0},
    {"7.1.6", "7.1.6 - Solicitação de Emprego...", "cad_solicitacao_emprego", "mn7_1", Tipo::Item, Acao::Padrao, "Tfrmcad_solicitacao_emprego", nullptr, nullptr, Novo::Liga, 0},
    {"7.2", "7.2 - Consultas", "mn7_2", "mnrecursos_humanos", Tipo::Vazio, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"7.3", "7.3 - Rotinas", "mn7_3", "mnrecursos_humanos", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"7.3.1", "7.3.1 - Lançamento da Folha Ponto...", "mov_folha_ponto", "mn7_3", Tipo::Item, Acao::Padrao, "Tfrmmov_folha_ponto", nullptr, nullptr, Novo::Desliga, 0},
    {"7.3.2", "7.3.2 - Controle de Refeição dos Funcionários...", "mov_controle_alimentacao", "mn7_3", Tipo::Item, Acao::Padrao, "Tfrmmov_controle_alimentacao", nullptr, nullptr, Novo::Mantem, 0},
    {"7.4", "7.4 - Relatórios", "mn7_4", "mnrecursos_humanos", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"7.4.1", "7.4.1 - Funcionários...", "rel_mapa_funcionario", "mn7_4", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_funcionario", nullptr, nullptr, Novo::Mantem, 0},
    {"8", "8 - Exportação", "mnexportacao", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"8.1", "8.1 - Cadastros", "mn8_1", "mnexportacao", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"8.1.1", "8.1.1 - Navios...", "cad_navio", "mn8_1", Tipo::Item, Acao::Padrao, "Tfrmcad_navio", nullptr, nullptr, Novo::Liga, 0},
    {"8.1.2", "8.1.2 - Portos...", "cad_porto", "mn8_1", Tipo::Item, Acao::Padrao, "Tfrmcad_porto", nullptr, nullptr, Novo::Liga, 0},
    {"8.2", "8.2 - Consultas", "mn8_2", "mnexportacao", Tipo::Vazio, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"8.3", "8.3 - Rotinas", "mn8_3", "mnexportacao", Tipo::Vazio, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"8.4", "8.4 - Relatórios", "mn8_4", "mnexportacao", Tipo::Vazio, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"9", "9 - Gerencial", "mngerencial", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"9.1", "9.1 - Posição Geral...", "rel_mapa_posicao_geral", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_posicao_geral", nullptr, nullptr, Novo::Mantem, 0},
    {"9.2", "9.2 - Ponto de Equilíbrio...", "rel_mapa_ponto_equilibrio", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_ponto_equilibrio", nullptr, nullptr, Novo::Mantem, 0},
    {"9.3", "9.3 - Prazo Médio (Compras / Vendas)...", "rel_mapa_prazo_medio_compra_venda", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_prazo_medio_compra_venda", nullptr, nullptr, Novo::Mantem, 0},
    {"9.4", "9.4 - Compras / Vendas por Natureza de Operação...", "rel_mapa_compra_venda_por_natureza_operacao", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_compra_venda_por_natureza_operacao", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mngerencial", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"9.5", "9.5 - Balancete Financeiro Detalhado por Período...", "rel_mapa_balancete_financeiro_detalhado", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_balancete_financeiro_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"9.6", "9.6 - Balancete Financeiro Mensal Resumido...", "rel_mapa_balancete_financeiro_mensal", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_balancete_financeiro_mensal", nullptr, nullptr, Novo::Mantem, 0},
    {"9.7", "9.7 - Balancete Financeiro Mensal Detalhado...", "rel_mapa_balancete_financeiro_mensal_detalhado", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_balancete_financeiro_mensal_detalhado", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mngerencial", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"9.8", "9.8 - Demonstrativo de Resultado...", "rel_mapa_demonstrativo_resultado", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_demonstrativo_resultado", nullptr, nullptr, Novo::Mantem, 0},
    {"9.9", "9.9 - Demonstrativo de Resultado por Centro de Custo...", "rel_mapa_demonstrativo_resultado_centro_custo", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_demonstrativo_resultado_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"9.10", "9.10 - Demonstrativo do Fluxo de Caixa Operacional...", "rel_mapa_demonstrativo_fluxo_caixa", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmrel_mapa_demonstrativo_fluxo_caixa", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mngerencial", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"9.11", "9.11 - Geração do SPED FISCAL...", "mov_sped_fiscal", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmmov_sped_fiscal", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mngerencial", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"9.12", "9.12 - Exportação dos Dados entre Empresas...", "mov_exportacao_dados_entre_empresas", "mngerencial", Tipo::Item, Acao::Padrao, "Tfrmmov_exportacao_dados_entre_empresas", nullptr, nullptr, Novo::Mantem, 0},
    {"10", "10 - Emissão", "mnemissao", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"10.1", "10.1 - Emissão das Etiquetas de Envelope...", "mov_emissao_etiqueta_envelope", "mnemissao", Tipo::Item, Acao::Padrao, "Tfrmmov_emissao_etiqueta_envelope", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mnemissao", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"10.2", "10.2 - Emissão das Etiquetas dos Produtos...", "mov_emissao_etiqueta_produto", "mnemissao", Tipo::Item, Acao::SemRemetente, "Tfrmmov_emissao_etiqueta_produto", nullptr, nullptr, Novo::Desliga, 0},
    {"10.3", "10.3 - Emissão das Etiquetas dos Produtos (Grade)...", "rel_emissao_etiqueta_produto", "mnemissao", Tipo::Item, Acao::Padrao, "Tfrmrel_emissao_etiqueta_produto", nullptr, nullptr, Novo::Desliga, 0},
    {"", "-", "", "mnemissao", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"10.4", "10.4 - Emissão de Recibo ( NFe )...", "mov_recibo_nfe", "mnemissao", Tipo::Item, Acao::Padrao, "Tfrmmov_recibo_nfe", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mnemissao", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"10.5", "10.5 - Emissão das Ordens de Pagamento...", "mov_emissao_ordem_pagamento", "mnemissao", Tipo::Item, Acao::Padrao, "Tfrmmov_emissao_ordem_pagamento", nullptr, nullptr, Novo::Mantem, 0},
    {"", "&Utilitários", "mnutilitarios", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
    {"", "Alterar Planos de Conta e Centros de Custo...", "mnplano_contas_centro_custo", "mnutilitarios", Tipo::Item, Acao::Padrao, "Tfrmmov_acerto_plano_contas_contas_centro_custo", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mnutilitarios", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Papel de Parede...", "mnpapel_parede", "mnutilitarios", Tipo::Item, Acao::PapelParede, nullptr, nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
    {"", "-", "", "mnutilitarios", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Alterar usuário...", "mnalterar_usuario", "mnutilitarios", Tipo::Item, Acao::AlterarUsuario, nullptr, nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
    {"", "Cadastro de Usuários...", "cad_usuario_sistema", "mnutilitarios", Tipo::Item, Acao::Padrao, "Tfrmcad_usuario_sistema", nullptr, nullptr, Novo::Mantem, 0},
    {"", "Privilégios de Acesso no Sistema...", "cad_privilegio_acesso", "mnutilitarios", Tipo::Item, Acao::Padrao, "Tfrmcad_privilegio_acesso", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mnutilitarios", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Parâmetros do Sistema...", "mnparametro_sistema", "mnutilitarios", Tipo::Item, Acao::ParametrosSistema, "Tfrmparametro_sistema", nullptr, nullptr, Novo::Mantem, FlagSempreVisivel | FlagSenhaSuporte},
    {"", "Configurações do Sistema...", "config_comercio", "mnutilitarios", Tipo::Item, Acao::Padrao, "Tfrmconfig_comercio", nullptr, nullptr, Novo::Mantem, 0},
    {"", "Configurações da Estação de Trabalho...", "mnconfiguracao_estacao", "mnutilitarios", Tipo::Item, Acao::ConfiguracaoEstacao, nullptr, nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
    {"", "-", "", "mnutilitarios", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Cópia de Segurança...", "mnbackup", "mnutilitarios", Tipo::Item, Acao::Padrao, "TfrmBackup", nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
    {"", "Espelhamento dos Dados...", "mnespelho_banco_dados", "mnutilitarios", Tipo::Item, Acao::Padrao, "Tfrmespelho_banco_dados", nullptr, nullptr, Novo::Mantem, 0},
    {"", "-", "", "mnutilitarios", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Liberar Registros Bloqueados...", "mnlibera_registro", "mnutilitarios", Tipo::Item, Acao::LiberarRegistros, nullptr, nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
    {"", "-", "", "mnutilitarios", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Atualização do Sistema ( Internet )...", "mnatualizacao_ftp", "mnutilitarios", Tipo::Item, Acao::Padrao, "Tfrmatualizacao_ftp", nullptr, nullptr, Novo::Mantem, FlagSempreVisivel | FlagSenhaSuporte},
    {"", "Atualização do Sistema ( Upgrade )...", "mnatualizacao", "mnutilitarios", Tipo::Item, Acao::Padrao, "Tfrmatualizacao", nullptr, nullptr, Novo::Mantem, FlagSempreVisivel | FlagSenhaSuporte},
    {"", "Ativar Modo Atualização", "mnmodo_atualizacao", "mnutilitarios", Tipo::Item, Acao::ModoAtualizacao, nullptr, nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
    {"", "-", "", "mnutilitarios", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Acessar o Suporte Online...", "mnacessa_suporte_online", "mnutilitarios", Tipo::Item, Acao::SuporteOnline, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Supor&te", "mnsuporte", "", Tipo::Menu, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Suporte Técnico...", "mnsuporte_tecnico", "mnsuporte", Tipo::Item, Acao::Padrao, "Tfrmsuporte", nullptr, nullptr, Novo::Mantem, FlagSempreVisivel | FlagSenhaSuporte},
    {"", "-", "", "mnsuporte", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Suporte Técnico ( FTP )...", "mnsuporte_tecnico_ftp", "mnsuporte", Tipo::Item, Acao::Padrao, "Tfrmftp", nullptr, nullptr, Novo::Mantem, FlagRestauraTitulo | FlagSempreVisivel | FlagSenhaSuporte},
    {"", "-", "", "mnsuporte", Tipo::Separador, Acao::Nenhuma, nullptr, nullptr, nullptr, Novo::Mantem, 0},
    {"", "Prompt de Comando SQL...", "mnsql", "mnsuporte", Tipo::Item, Acao::Padrao, "Tfrmsql", nullptr, nullptr, Novo::Mantem, FlagSempreVisivel | FlagSenhaSuporte},
    {"", "&Sair", "mnsair", "", Tipo::Item, Acao::Sair, nullptr, nullptr, nullptr, Novo::Mantem, FlagSempreVisivel},
};

const BotaoFerramenta tabelaBotoes[] = {
    {"Produtos...", "sbcad_produto", "cad_produto", false, "Produtos", "package-x-generic"},
    {"Clientes...", "sbcad_cliente", "cad_cliente", false, "Clientes", "system-users;contact-new"},
    {"Fornecedores...", "sbcad_fornecedor", "cad_fornecedor", false, "Fornecedores",
     "resource-group;system-users"},
    {"Pedidos de Venda...", "sbmov_pedido_venda", "mov_pedido_venda", false, "Pedidos de Venda",
     "document-edit;accessories-text-editor"},
    // The companion program's manager; without it installed, the click says where it goes.
    {"Gerenciador das Notas Fiscais Eletrônicas...", "sbmov_nota_fiscal_venda_gerenciar_nfe",
     "mov_nota_fiscal_venda_gerenciar_nfe", false, "Gerenciar NF-e", "mail-send;document-send;network-server"},
    {"Notas Fiscais...", "sbmov_nota_fiscal_venda", "mov_nota_fiscal_venda", false, "Notas Fiscais",
     "x-office-document;text-x-generic"},
    {"Contas a Receber...", "sbmov_contas_receber", "mov_contas_receber", false, "Contas a Receber",
     "view-financial-account;go-down"},
    {"Contas a Pagar (Fornecedor) ...", "sbmov_contas_pagar", "mov_contas_pagar", false, "Contas a Pagar",
     "wallet-open;go-up"},
    // Named apart from its entry: the backup stays available whatever the rights.
    {"Cópia de Segurança...", "sbbackup", "mnbackup", false, "Cópia de Segurança",
     "backup;document-save-all;drive-harddisk"},
    {"Cadastro dos Materiais", "sbcad_materia_prima", "cad_materia_prima", false, "Materiais",
     "view-list-details;text-x-generic"},
    {"Lançamento das Notas Fiscais de Compra...", "sbmov_nota_fiscal_compra", "mov_nota_fiscal_compra", false,
     "NF de Compra", "document-import;x-office-document"},
    {"Pedidos ( Fornecedores )...", "sbmov_pedido_compra", "mov_pedido_compra", false, "Pedidos de Compra",
     "view-task;document-new"},
    {"Pesquisa de telas (ALT + T)", "sbpesquisa_tela", nullptr, false, "Pesquisar Telas", "system-search;edit-find"},
    {"Chamar suporte no Whatsapp (ALT + W)", "sbwhatsapp", nullptr, false, "Suporte WhatsApp",
     "view-conversation-balloon;mail-message-new"},
    {"Histórico do Sistema", "sbrel_mapa_historico_sistema", nullptr, true, "Histórico",
     "view-history;document-open-recent"},
    {"Fechar - Finalizar o Sistema", "sbsair", "mnsair", true, "Fechar", "application-exit;system-shutdown"},
};

QString texto(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

std::span<const EntradaMenu> EntradasMenu()
{
    return tabelaMenu;
}

std::span<const BotaoFerramenta> BotoesFerramenta()
{
    return tabelaBotoes;
}

const EntradaMenu* EntradaMenuPorNome(const QString& nome)
{
    static const QHash<QString, const EntradaMenu*> indice = [] {
        QHash<QString, const EntradaMenu*> h;
        for (const EntradaMenu& e : tabelaMenu)
            if (*e.nome)
                h.insert(QString::fromUtf8(e.nome).toLower(), &e);
        return h;
    }();
    return indice.value(nome.toLower(), nullptr);
}

QString CodigoDaLegenda(const QString& legenda)
{
    const int traco = legenda.indexOf(QLatin1Char('-'));
    if (traco < 0)
        return {};
    return legenda.left(traco).remove(QLatin1Char('&')).trimmed();
}

QString ClasseFormularioEntrada(const EntradaMenu& entrada)
{
    if (entrada.acao == AcaoMenu::VarianteParsis && entrada.classeAlternativa) {
        if (dm)
            dm->AbrirParametrosEmpresa();
        const QString tipo = ParsisEmpresaAtual().valor(texto(entrada.argumento)).toString();
        if (tipo == QStringLiteral("Facção"))
            return texto(entrada.classeAlternativa);
    }
    return texto(entrada.classe);
}

namespace {

// The menus without a number of their own.
constexpr int ModuloUtilitarios = 11;
constexpr int ModuloSuporte = 12;

// The caption without its code, its "&" and its trailing dots.
QString tituloEntrada(const EntradaMenu& e)
{
    QString t = QString::fromUtf8(e.legenda);
    if (*e.codigo)
        t = t.mid(t.indexOf(QLatin1Char('-')) + 1);
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.trimmed();
}

const EntradaMenu* paiDe(const EntradaMenu& e)
{
    return *e.pai ? EntradaMenuPorNome(QString::fromUtf8(e.pai)) : nullptr;
}

int moduloDoTopo(const EntradaMenu& topo)
{
    if (*topo.codigo)
        return QString::fromUtf8(topo.codigo).toInt();
    if (qstrcmp(topo.nome, "mnutilitarios") == 0)
        return ModuloUtilitarios;
    if (qstrcmp(topo.nome, "mnsuporte") == 0)
        return ModuloSuporte;
    return 0;
}

// Groups whose title says nothing of the screen ("Cadastros", ...) are left
// out of its description; a named submenu ("Pedido de Clientes") goes in front.
QString descricaoTela(const EntradaMenu& e)
{
    QString descricao = tituloEntrada(e);
    const EntradaMenu* pai = paiDe(e);
    if (pai && *pai->pai) {
        static const QStringList genericos = {QStringLiteral("Cadastros"), QStringLiteral("Consultas"),
                                              QStringLiteral("Rotinas"), QStringLiteral("Relatórios"),
                                              QStringLiteral("Emissão")};
        const QString grupo = tituloEntrada(*pai);
        if (!genericos.contains(grupo))
            descricao = grupo + QStringLiteral(" - ") + descricao;
    }
    return descricao.toUpper().left(70);
}

} // namespace

QList<ModuloCatalogo> ModulosMenuPrincipal()
{
    QList<ModuloCatalogo> modulos;
    for (const EntradaMenu& e : tabelaMenu)
        if (e.tipo == Tipo::Menu && !*e.pai && moduloDoTopo(e) > 0)
            modulos.append({moduloDoTopo(e), tituloEntrada(e).toUpper()});
    return modulos;
}

QList<TelaCatalogo> TelasMenuPrincipal()
{
    QList<TelaCatalogo> telas;
    QSet<QString> vistas;
    auto incluir = [&](const QString& nome, const QString& descricao, int modulo) {
        if (nome.isEmpty() || vistas.contains(nome))
            return;
        vistas.insert(nome);
        telas.append({nome, descricao.left(70), modulo});
    };
    for (const EntradaMenu& e : tabelaMenu) {
        if (e.tipo != Tipo::Item || !*e.pai)
            continue;
        const EntradaMenu* topo = &e;
        while (const EntradaMenu* pai = paiDe(*topo))
            topo = pai;
        const int modulo = moduloDoTopo(*topo);
        const QString descricao = descricaoTela(e);
        const QString nome = QString::fromUtf8(e.nome).toLower();
        // The rights decide this entry's visibility through "frm" + its name;
        // the "mn" entries are shown by the window itself.
        if (!e.tem(FlagSempreVisivel) && !nome.startsWith(QLatin1String("mn")))
            incluir(QStringLiteral("frm") + nome, descricao, modulo);
        if (e.acao == Acao::VarianteParsis) {
            incluir(NomeFormulario(texto(e.classe)), descricao + QStringLiteral(" (MADEIREIRA)"), modulo);
            incluir(NomeFormulario(texto(e.classeAlternativa)), descricao + QStringLiteral(" (FACÇÃO)"), modulo);
        } else if (e.classe) {
            incluir(NomeFormulario(texto(e.classe)), descricao, modulo);
        }
    }
    return telas;
}

QSet<QString> TelasPermitidasUsuario(int empresa, int usuario)
{
    QSet<QString> telas;
    if (!dm)
        return telas;
    dm->trgeral->ensureActive();
    db::Query q(*dm->trgeral,
                // The right names the screen by module and code, as the access check reads it.
                "SELECT T.NAME_FORM FROM PRIVILEGIO P JOIN TELA_SISTEMA T ON (T.CADASTRO = P.TELA AND "
                "T.MODULO = P.MODULO) WHERE P.EMPRESA = :EMPRESA AND P.USUARIO = :USUARIO AND P.CONSULTAR = '2'");
    q.setInt("EMPRESA", empresa);
    q.setInt("USUARIO", usuario);
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (!q.field("NAME_FORM").isNull())
            telas.insert(q.field("NAME_FORM").asString().trimmed().toLower());
    return telas;
}

VisibilidadeMenu CalcularVisibilidadeMenu(const QSet<QString>& telasPermitidas, bool espelhoBancoDados,
                                          bool conversaSuporte)
{
    VisibilidadeMenu v;
    // Leaves follow the rights by form name.
    for (const EntradaMenu& e : tabelaMenu) {
        if (e.tipo != Tipo::Item && e.tipo != Tipo::Vazio)
            continue;
        const QString nome = QString::fromUtf8(e.nome);
        v.entradas.insert(nome, telasPermitidas.contains(QStringLiteral("frm") + nome.toLower()));
    }
    // A button that repeats an entry is enabled with it, never hidden.
    for (const BotaoFerramenta& b : tabelaBotoes) {
        const QString nome = QString::fromUtf8(b.nome);
        const QString entrada = nome.mid(2);
        if (v.entradas.contains(entrada))
            v.botoes.insert(nome, v.entradas.value(entrada));
    }
    // A top-level menu shows when one of its direct entries shows; submenu
    // holders are never hidden, so a menu that holds one stays.
    for (const EntradaMenu& topo : tabelaMenu) {
        if (*topo.pai)
            continue;
        bool algum = false;
        if (topo.tipo == Tipo::Menu) {
            for (const EntradaMenu& e : tabelaMenu) {
                if (qstrcmp(e.pai, topo.nome) != 0 || e.tipo == Tipo::Separador)
                    continue;
                if (e.tipo == Tipo::Menu || v.entradas.value(QString::fromUtf8(e.nome)))
                    algum = true;
            }
        }
        v.entradas.insert(QString::fromUtf8(topo.nome), algum);
    }
    v.entradas.insert(QStringLiteral("mov_ocorrencia_titulo"), v.entradas.value(QStringLiteral("mov_contas_receber")));
    for (const EntradaMenu& e : tabelaMenu)
        if (e.tem(FlagSempreVisivel))
            v.entradas.insert(QString::fromUtf8(e.nome), true);
    v.entradas.insert(QStringLiteral("mnsuporte"), false);
    v.entradas.insert(QStringLiteral("mnespelho_banco_dados"), espelhoBancoDados);
    if (!conversaSuporte)
        v.botoesOcultos.insert(QStringLiteral("sbwhatsapp"));
    return v;
}

void MontarMenuPrincipal(QMainWindow* janela, QToolBar* barraEsquerda, QToolBar* barraDireita,
                         const AcionamentoMenu& acionar, const AcionamentoBotao& acionarBotao)
{
    QMenuBar* barra = janela->menuBar();
    QHash<QString, QMenu*> menus;
    for (const EntradaMenu& e : tabelaMenu) {
        const QString pai = QString::fromUtf8(e.pai);
        QMenu* dono = menus.value(pai, nullptr);
        const QString legenda = QString::fromUtf8(e.legenda);
        switch (e.tipo) {
        case Tipo::Menu: {
            QMenu* m = dono ? dono->addMenu(legenda) : barra->addMenu(legenda);
            m->setObjectName(QString::fromUtf8(e.nome));
            m->menuAction()->setObjectName(QString::fromUtf8(e.nome));
            menus.insert(m->objectName(), m);
            break;
        }
        case Tipo::Separador:
            if (dono)
                dono->addSeparator();
            break;
        case Tipo::Item:
        case Tipo::Vazio: {
            auto* a = new QAction(legenda, janela);
            a->setObjectName(QString::fromUtf8(e.nome));
            if (dono)
                dono->addAction(a);
            else
                barra->addAction(a);
            // An entry with nothing to open still answers: it says so.
            if (e.tipo == Tipo::Item)
                QObject::connect(a, &QAction::triggered, janela, [&e, a, acionar] { acionar(e, a); });
            break;
        }
        }
    }
    for (const BotaoFerramenta& b : tabelaBotoes) {
        QToolBar* destino = b.direita ? barraDireita : barraEsquerda;
        if (!destino)
            continue;
        auto* botao = new QToolButton(destino);
        botao->setObjectName(QString::fromUtf8(b.nome));
        botao->setToolTip(QString::fromUtf8(b.dica));
        botao->setText(QString::fromUtf8(b.legenda));
        botao->setIcon(ui::themeIcon(QString::fromUtf8(b.icones)));
        // The caption beside the icon; every button as wide as the bar.
        botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        botao->setIconSize(destino->iconSize());
        botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        botao->setFocusPolicy(Qt::NoFocus);
        destino->addWidget(botao);
        QObject::connect(botao, &QToolButton::clicked, janela, [&b, botao, acionarBotao] { acionarBotao(b, botao); });
    }
}

void AplicarVisibilidadeMenu(QMainWindow* janela, const VisibilidadeMenu& visibilidade)
{
    for (auto it = visibilidade.entradas.cbegin(); it != visibilidade.entradas.cend(); ++it)
        if (auto* a = janela->findChild<QAction*>(it.key()))
            a->setVisible(it.value());
    for (auto it = visibilidade.botoes.cbegin(); it != visibilidade.botoes.cend(); ++it)
        if (auto* b = janela->findChild<QToolButton*>(it.key()))
            b->setEnabled(it.value());
    // A widget on a tool bar shows and hides through the bar's action for it.
    for (QToolBar* barra : janela->findChildren<QToolBar*>())
        for (QAction* a : barra->actions())
            if (QWidget* w = barra->widgetForAction(a); w && qobject_cast<QToolButton*>(w))
                a->setVisible(!visibilidade.botoesOcultos.contains(w->objectName()));
}
