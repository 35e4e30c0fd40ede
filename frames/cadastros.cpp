#include "frames/cadastros.h"

#include "frames/cadastro_base.h"
#include "frames/cadastro_produto.h"
#include "frames/protocolo_pesquisa.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/key_filter.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <utility>

// ---------------------------------------------------------------------------

QStringList PrefixosNcm(const QString& ncm)
{
    const QString n = ncm.trimmed();
    return {n, n.left(7), n.left(6), n.left(5), n.left(4), n.left(2)};
}

namespace cadastros {

namespace {
CadastroCodigo novo(const char* tabela, const char* codigo, const char* nome, bool porEmpresa, const char* consulta,
                    const char* indiceNome, const char* indiceAlternativo, const char* cadastro)
{
    CadastroCodigo c;
    c.tabela = QString::fromUtf8(tabela);
    c.colunaCodigo = QString::fromUtf8(codigo);
    c.colunaNome = QString::fromUtf8(nome);
    c.porEmpresa = porEmpresa;
    c.classeConsulta = QString::fromUtf8(consulta);
    c.indiceNome = QString::fromUtf8(indiceNome);
    c.indiceAlternativo = QString::fromUtf8(indiceAlternativo);
    c.classeCadastro = QString::fromUtf8(cadastro);
    return c;
}
} // namespace

CadastroCodigo empresa()
{
    return novo("PARSIS", "EMPRESA", "INSTITUICAO", false, "Tfrmcons_empresa", "IDXINSTITUICAO_EMPRESA", "", "");
}
CadastroCodigo usuarioSistema()
{
    return novo("USUARIO_SISTEMA", "CADASTRO", "LOGIN", true, "Tfrmcons_usuario_sistema", "", "",
                "Tfrmcad_usuario_sistema");
}
CadastroCodigo telaSistema()
{
    return novo("TELA_SISTEMA", "CADASTRO", "DESCRICAO", false, "Tfrmcons_tela_sistema", "", "", "");
}
CadastroCodigo moduloSistema()
{
    return novo("MODULO_SISTEMA", "CADASTRO", "DESCRICAO", false, "Tfrmcons_modulo_sistema", "IDXDESCRICAO_MODULO", "",
                "");
}
CadastroCodigo departamento()
{
    return novo("DEPARTAMENTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_departamento", "IDXDESCRICAO_DEPARTAMENTO",
                "", "Tfrmcad_departamento");
}
CadastroCodigo cliente()
{
    return novo("CLIENTE", "CADASTRO", "NOME", true, "Tfrmcons_cliente", "IDXNOME_CLIENTE", "IDXFANTASIA_CLIENTE",
                "Tfrmcad_cliente");
}
CadastroCodigo instrucaoCobranca()
{
    auto c = novo("INSTRUCAO_COBRANCA", "CADASTRO", "DESCRICAO", true, "Tfrmcons_instrucao_cobranca",
                  "IDXDESCRICAO_INSTRUCAO_COBRANCA", "", "Tfrmcad_instrucao_cobranca");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo formaPagamento()
{
    auto c = novo("FORMA_PAGAMENTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_forma_pagamento",
                  "IDXDESCRICAO_FORMA_PAGAMENTO", "IDXDESCRICAO_FORMA_PAGAMENTO", "Tfrmcad_forma_pagamento");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo representanteVenda()
{
    return novo("REPRESENTANTE_VENDA", "CADASTRO", "NOME", true, "Tfrmcons_representante_venda",
                "IDXNOME_REPRESENTANTE_VENDA", "IDXFANTASIA_REPRES_VENDA", "Tfrmcad_representante_venda");
}
CadastroCodigo listaTabelaPreco()
{
    auto c = novo("LISTA_TABELA_PRECO", "NUMERO", "DESCRICAO_LISTA", true, "Tfrmcons_lista_tabela_preco",
                  "IDXDESCRICAO_LISTA_TABELA_PRECO", "IDXNUMERO_LISTA_TABELA_PRECO", "Tfrmmov_lista_tabela_preco");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo fornecedor()
{
    return novo("FORNECEDOR", "CADASTRO", "NOME", true, "Tfrmcons_fornecedor", "IDXNOME_FORNECEDOR",
                "IDXFANTASIA_FORNECEDOR", "Tfrmcad_fornecedor");
}
CadastroCodigo representanteCompra()
{
    return novo("REPRESENTANTE_COMPRA", "CADASTRO", "NOME", true, "Tfrmcons_representante_compra",
                "IDXNOME_REPRESENTANTE_COMPRA", "IDXFANTASIA_REPRES_COMPRA", "Tfrmcad_representante_compra");
}
CadastroCodigo transportadora()
{
    return novo("TRANSPORTADORA", "CADASTRO", "NOME", true, "Tfrmcons_transportadora", "IDXNOME_TRANSPORTADORA",
                "IDXFANTASIA_TRANSPORTADORA", "Tfrmcad_transportadora");
}
CadastroCodigo banco()
{
    return novo("BANCO", "CADASTRO", "NOME", false, "Tfrmcons_banco", "IDXNOME_BANCO", "", "Tfrmcad_banco");
}

CadastroCodigo cidade()
{
    return novo("CIDADE", "CADASTRO", "NOME", false, "Tfrmcons_cidade", "IDXNOME_CIDADE", "", "Tfrmcad_cidade");
}
CadastroCodigo pais()
{
    return novo("PAIS", "CADASTRO", "NOME", false, "Tfrmcons_pais", "IDXNOME_PAIS", "", "Tfrmcad_pais");
}
CadastroCodigo cep()
{
    auto c = novo("CEP", "CADASTRO", "CIDADE", false, "Tfrmcons_cep", "IDXCIDADE_CEP", "", "Tfrmcad_cep");
    c.codigoTexto = true;
    c.textoPesquisaNome = false; // the lookup opens on the first postal code by city
    return c;
}
CadastroCodigo rota()
{
    return novo("ROTA", "CADASTRO", "DESCRICAO", false, "Tfrmcons_rota", "IDXDESCRICAO_ROTA", "", "Tfrmcad_rota");
}
CadastroCodigo regiao()
{
    return novo("REGIAO", "CADASTRO", "NOME", true, "Tfrmcons_regiao", "IDXNOME_REGIAO", "", "Tfrmcad_regiao");
}
CadastroCodigo ramoAtividade()
{
    return novo("RAMO_ATIVIDADE", "CADASTRO", "DESCRICAO", true, "Tfrmcons_ramo_atividade",
                "IDXDESCRICAO_RAMO_ATIVIDADE", "", "Tfrmcad_ramo_atividade");
}
CadastroCodigo tipoFornecedor()
{
    return novo("TIPO_FORNECEDOR", "CADASTRO", "DESCRICAO", true, "Tfrmcons_tipo_fornecedor",
                "IDXDESCRICAO_TIPO_FORNECEDOR", "", "Tfrmcad_tipo_fornecedor");
}
CadastroCodigo tipoFrete()
{
    return novo("TIPO_FRETE", "CADASTRO", "DESCRICAO", true, "Tfrmcons_tipo_frete", "IDXDESCRICAO_TIPO_FRETE", "",
                "Tfrmcad_tipo_frete");
}
CadastroCodigo modalidadeFrete()
{
    auto c = novo("MODALIDADE_FRETE", "CADASTRO", "DESCRICAO", false, "Tfrmcons_modalidade_frete",
                  "IDXDESCRICAO_MODALIDADE_FRETE", "", "Tfrmcad_modalidade_frete");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo indicadorTipoFrete()
{
    auto c = novo("INDICADOR_TIPO_FRETE", "CADASTRO", "DESCRICAO", false, "Tfrmcons_indicador_tipo_frete",
                  "IDXDESC_INDICADOR_TIPO_FRETE", "", "Tfrmcad_indicador_tipo_frete");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo planoContas()
{
    auto c = novo("PLANO_CONTAS", "CADASTRO", "DESCRICAO", true, "Tfrmcons_plano_contas", "IDXDESCRICAO_PLANO_CONTAS",
                  "", "Tfrmcad_plano_contas");
    c.codigoTexto = true;
    c.textoPesquisaNome = false; // the lookup starts from the code typed
    // The caller's kind ("Despesa", "Receita") lets through the accounts of
    // that kind and those of none.
    c.filtroDaConsulta = [](const FiltroPesquisaEstruturado& f) {
        CondicoesConsulta r;
        const QString tipo = f.tipo.trimmed();
        if (tipo.isEmpty())
            return r;
        r.sql = QStringLiteral(" AND (TIPO_LANCAMENTO_FINANCEIRO IS NULL OR TIPO_LANCAMENTO_FINANCEIRO = '' "
                               "OR TIPO_LANCAMENTO_FINANCEIRO = :TIPO_LANCAMENTO)");
        r.valores.insert(QStringLiteral("TIPO_LANCAMENTO"), tipo);
        return r;
    };
    return c;
}
CadastroCodigo centroCusto()
{
    return novo("CENTRO_CUSTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_centro_custo", "IDXDESCRICAO_CENTRO_CUSTO", "",
                "Tfrmcad_centro_custo");
}
CadastroCodigo situacaoTitulo()
{
    return novo("SITUACAO_TITULO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_situacao_titulo",
                "IDXDESCRICAO_SITUACAO_TITULO", "", "Tfrmcad_situacao_titulo");
}
CadastroCodigo descricaoReceitaDespesa()
{
    return novo("DESCRICAO_RECEITA_DESPESA", "CADASTRO", "DESCRICAO", false, "Tfrmcons_descricao_receita_despesa",
                "IDXDESCRICAO_RECEITA_DESPESA", "", "Tfrmcad_descricao_receita_despesa");
}
CadastroCodigo funcionario()
{
    auto c = novo("FUNCIONARIO", "CADASTRO", "NOME", true, "Tfrmcons_funcionario", "IDXNOME_FUNCIONARIO",
                  "IDXFANTASIA_FUNCIONARIO", "Tfrmcad_funcionario");
    c.textoPesquisaNome = false; // the lookup opens on the first employee
    return c;
}
// Positions, schedules and application statuses belong to human resources.
CadastroCodigo cargo()
{
    return novo("CARGO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_cargo", "IDXDESCRICAO_CARGO", "", "Tfrmcad_cargo");
}
CadastroCodigo horarioTrabalho()
{
    return novo("HORARIO_TRABALHO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_horario_trabalho",
                "IDXDESCRICAO_HORARIO_TRABALHO", "", "Tfrmcad_horario_trabalho");
}
CadastroCodigo situacaoSolicitacaoEmprego()
{
    return novo("SITUACAO_SOLICITACAO_EMPREGO", "CADASTRO", "DESCRICAO", true,
                "Tfrmcons_situacao_solicitacao_emprego", "", "", "Tfrmcad_situacao_solicitacao_emprego");
}
CadastroCodigo gastoFixoMensal()
{
    return novo("GASTO_FIXO_MENSAL", "CADASTRO", "DESCRICAO", true, "Tfrmcons_gasto_fixo_mensal",
                "IDXDESCRICAO_GASTO_FIXO_MENSAL", "", "Tfrmcad_gasto_fixo_mensal");
}

// Fiscal tables.
namespace {
CadastroCodigo comCodigoTexto(CadastroCodigo c)
{
    c.codigoTexto = true;
    return c;
}
} // namespace
CadastroCodigo tributo()
{
    return comCodigoTexto(novo(
        "TRIBUTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_tributo", "IDXDESCRICAO_TRIBUTO", "", "Tfrmcad_tributo"));
}
CadastroCodigo tributoIpi()
{
    return comCodigoTexto(novo("TRIBUTO_IPI", "CADASTRO", "DESCRICAO", true, "Tfrmcons_tributo_ipi",
        "IDXDESCRICAO_TRIBUTO_IPI", "", "Tfrmcad_tributo_ipi"));
}
CadastroCodigo tributoPis()
{
    return comCodigoTexto(novo("TRIBUTO_PIS", "CADASTRO", "DESCRICAO", true, "Tfrmcons_tributo_pis",
        "IDXDESCRICAO_TRIBUTO_PIS", "", "Tfrmcad_tributo_pis"));
}
CadastroCodigo tributoCofins()
{
    return comCodigoTexto(novo("TRIBUTO_COFINS", "CADASTRO", "DESCRICAO", true, "Tfrmcons_tributo_cofins",
        "IDXDESCRICAO_TRIBUTO_COFINS", "", "Tfrmcad_tributo_cofins"));
}
CadastroCodigo tributoSimplesNacional()
{
    return comCodigoTexto(novo("TRIBUTO_SIMPLES_NACIONAL", "CADASTRO", "DESCRICAO", true,
        "Tfrmcons_tributo_simples_nacional", "IDXDESCRICAO_TRIBUTO_NACIONAL", "", "Tfrmcad_tributo_simples_nacional"));
}
CadastroCodigo cenq()
{
    return comCodigoTexto(
        novo("CENQ", "CADASTRO", "DESCRICAO", false, "Tfrmcons_cenq", "IDXDESCRICAO_CENQ", "", "Tfrmcad_cenq"));
}
CadastroCodigo regimeTributario()
{
    return novo("REGIME_TRIBUTARIO", "CADASTRO", "DESCRICAO", false, "Tfrmcons_regime_tributario",
        "IDXREGIME_TRIBUTARIO", "", "Tfrmcad_regime_tributario");
}
CadastroCodigo legislacao()
{
    return novo("LEGISLACAO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_legislacao", "IDXDESCRICAO_LEGISLACAO", "",
        "Tfrmcad_legislacao");
}
CadastroCodigo observacaoLancamentoFiscal()
{
    return novo("OBSERVACAO_LANCAMENTO_FISCAL", "CADASTRO", "DESCRICAO", true, "Tfrmcons_observacao_lancamento_fiscal",
        "", "", "Tfrmcad_observacao_lancamento_fiscal");
}
CadastroCodigo classificacaoFiscal()
{
    return comCodigoTexto(novo("CLASSIFICACAO_FISCAL", "CADASTRO", "DESCRICAO", false, "Tfrmcons_classificacao_fiscal",
        "IDXDESCRICAO_CLASSIFICACAO", "", "Tfrmcad_classificacao_fiscal"));
}
CadastroCodigo cest()
{
    auto c = comCodigoTexto(
        novo("CEST", "CADASTRO", "DESCRICAO", false, "Tfrmcons_cest", "IDXDESCRICAO_CEST", "", "Tfrmcad_cest"));
    // The caller's NCM lets through the CESTs whose list (IT_CEST) names it or
    // one of its leading parts, each CEST once; no NCM: every CEST.
    c.filtroDaConsulta = [](const FiltroPesquisaEstruturado& f) {
        CondicoesConsulta r;
        for (const CondicaoPesquisa& condicao : f.condicoes) {
            if (condicao.coluna.compare(QLatin1String("CLASSIFICACAO_FISCAL"), Qt::CaseInsensitive) != 0 &&
                condicao.coluna.compare(QLatin1String("IC.CLASSIFICACAO_FISCAL"), Qt::CaseInsensitive) != 0)
                continue;
            const QString ncm = condicao.valor.toString().trimmed();
            if (ncm.isEmpty())
                continue;
            QStringList nomes;
            for (const QString& prefixo : PrefixosNcm(ncm)) {
                const QString nome = QStringLiteral("NCM_%1").arg(nomes.size() + 1);
                r.valores.insert(nome, prefixo);
                nomes << QLatin1Char(':') + nome;
            }
            r.sql = QStringLiteral(" AND EXISTS (SELECT 1 FROM IT_CEST IC WHERE IC.CADASTRO = CEST.CADASTRO"
                                   " AND IC.CLASSIFICACAO_FISCAL IN (%1))")
                        .arg(nomes.join(QStringLiteral(", ")));
            break;
        }
        return r;
    };
    return c;
}
CadastroCodigo beneficioFiscal()
{
    return comCodigoTexto(novo("BENEFICIO_FISCAL", "CADASTRO", "DESCRICAO", false, "Tfrmcons_beneficio_fiscal",
        "IDXDESCRICAO_BENEFICIO_FISCAL", "", "Tfrmcad_beneficio_fiscal"));
}
CadastroCodigo aliquotaEstado()
{
    return comCodigoTexto(novo("ALIQUOTA_ESTADO", "ESTADO", "NOME", true, "Tfrmcons_aliquota_estado", "IDXNOME_ESTADO",
        "", "Tfrmcad_aliquota_estado"));
}
CadastroCodigo origemMercadoria()
{
    return novo("ORIGEM_MERCADORIA", "CADASTRO", "DESCRICAO", false, "Tfrmcons_origem_mercadoria",
        "IDXDESCRICAO_ORIGEM_MERCADORIA", "", "Tfrmcad_origem_mercadoria");
}
CadastroCodigo situacaoDocumentoFiscal()
{
    return novo("SITUACAO_DOCUMENTO_FISCAL", "CADASTRO", "DESCRICAO", false, "Tfrmcons_situacao_documento_fiscal",
        "IDXDESCRICAO_SITUACAO_DOCUMENTO", "", "Tfrmcad_situacao_documento_fiscal");
}
CadastroCodigo naturezaOperacao()
{
    return comCodigoTexto(novo("NATUREZA_OPERACAO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_natureza_operacao",
        "IDXDESCRICAO_NATUREZA", "", "Tfrmcad_natureza_operacao"));
}
CadastroCodigo motivoDesoneracaoIcms()
{
    auto c = novo("MOTIVO_DESONERACAO_ICMS", "CADASTRO", "DESCRICAO", false, "Tfrmcons_motivo_desoneracao_icms", "",
                  "", "Tfrmcad_motivo_desoneracao_icms");
    // The caller's conditions are on the reason's situation rows, in one
    // EXISTS, so a reason allowed for the situation counts once.
    c.filtroDaConsulta = [](const FiltroPesquisaEstruturado& f) {
        FiltroPesquisaEstruturado detalhe;
        for (CondicaoPesquisa condicao : f.condicoes) {
            QString coluna = condicao.coluna.toUpper();
            if (coluna.startsWith(QLatin1String("I.")))
                coluna = coluna.mid(2);
            if (coluna != QLatin1String("TRIBUTO_ICMS"))
                continue;
            condicao.coluna = QStringLiteral("I.TRIBUTO_ICMS");
            detalhe.condicoes.append(condicao);
        }
        CondicoesConsulta r;
        if (detalhe.condicoes.isEmpty())
            return r;
        r.sql = QStringLiteral(" AND EXISTS (SELECT 1 FROM IT_MOTIVO_DESONERACAO_ICMS I"
                               " WHERE I.CADASTRO = MOTIVO_DESONERACAO_ICMS.CADASTRO%1)")
                    .arg(CondicoesSqlFiltro(detalhe));
        for (int i = 0; i < detalhe.condicoes.size(); ++i)
            r.valores.insert(QStringLiteral("FILTRO_%1").arg(i + 1), detalhe.condicoes[i].valor);
        return r;
    };
    return c;
}
CadastroCodigo indicadorTipoPagamento()
{
    return novo("INDICADOR_TIPO_PAGAMENTO", "CADASTRO", "DESCRICAO", false, "Tfrmcons_indicador_tipo_pagamento",
        "IDXDESCRICAO_TIPO_PAGAMENTO", "", "Tfrmcad_indicador_tipo_pagamento");
}
CadastroCodigo indicadorFormaPagamento()
{
    return novo("INDICADOR_FORMA_PAGAMENTO", "CADASTRO", "DESCRICAO", false, "Tfrmcons_indicador_forma_pagamento",
        "IDXDESC_INDICADOR_FORMA_PAGTO", "", "Tfrmcad_indicador_forma_pagamento");
}
CadastroCodigo modeloDocumentoFiscal()
{
    return comCodigoTexto(novo("MODELO_DOCUMENTO_FISCAL", "CADASTRO", "DESCRICAO", false,
        "Tfrmcons_modelo_documento_fiscal", "IDXDESCRICAO_MODELO_DOCUMENTO", "", "Tfrmcad_modelo_documento_fiscal"));
}

CadastroCodigo produto()
{
    auto c = novo("PRODUTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_produto", "IDXDESCRICAO_PRODUTO", "",
                  "Tfrmcad_produto");
    // The caller's kind "Produto" lists the products only (no material).
    c.filtroDaConsulta = [](const FiltroPesquisaEstruturado& f) {
        CondicoesConsulta r;
        if (f.tipo.trimmed() == QLatin1String("Produto"))
            r.sql = QStringLiteral(" AND TIPO_PRODUTO = '2'");
        return r;
    };
    return c;
}

// Classification tables of the items.
CadastroCodigo grupoProduto()
{
    return novo("GRUPO_PRODUTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_grupo_produto", "IDXDESCRICAO_GRUPO_PRODUTO",
                "", "Tfrmcad_grupo_produto");
}
CadastroCodigo subgrupoProduto()
{
    return novo("SUBGRUPO_PRODUTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_subgrupo_produto",
                "IDXDESCRICAO_SUBGRUPO_PRODUTO", "", "Tfrmcad_subgrupo_produto");
}
CadastroCodigo referencia()
{
    return comCodigoTexto(novo("REFERENCIA", "REFERENCIA", "DESCRICAO", true, "Tfrmcons_referencia",
                               "IDXDESCRICAO_REFERENCIA", "", "Tfrmcad_referencia"));
}
CadastroCodigo gradeProduto()
{
    return novo("GRADE_PRODUTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_grade_produto", "IDXDESCRICAO_GRADE_PRODUTO",
                "", "Tfrmcad_grade_produto");
}
CadastroCodigo cores()
{
    return novo("CORES", "CADASTRO", "DESCRICAO", true, "Tfrmcons_cores", "IDXDESCRICAO_COR", "", "Tfrmcad_cores");
}
CadastroCodigo tipoItemProduto()
{
    return novo("TIPO_ITEM_PRODUTO", "CADASTRO", "DESCRICAO", false, "Tfrmcons_tipo_item_produto",
                "IDXDESCRICAO_TIPO_ITEM_PRODUTO", "", "Tfrmcad_tipo_item_produto");
}
CadastroCodigo generoItemProduto()
{
    auto c = novo("GENERO_ITEM_PRODUTO", "CADASTRO", "DESCRICAO", false, "Tfrmcons_genero_item_produto", "", "",
                  "Tfrmcad_genero_item_produto");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo estruturaProduto()
{
    auto c = comCodigoTexto(novo("ESTRUTURA_PRODUTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_estrutura_produto",
                                 "IDXDESCRICAO_ESTRUTURA", "", "Tfrmcad_estrutura_produto"));
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo listaServico()
{
    auto c = comCodigoTexto(
        novo("LISTA_SERVICO", "CADASTRO", "DESCRICAO", false, "Tfrmcons_lista_servico", "", "", "Tfrmcad_lista_servico"));
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo unidadeMedida()
{
    auto c = comCodigoTexto(novo("UNIDADE_MEDIDA", "CADASTRO", "DESCRICAO", true, "Tfrmcons_unidade_medida",
                                 "IDXDESCRICAO_UNIDADE_MEDIDA", "", "Tfrmcad_unidade_medida"));
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo processoProducao()
{
    return novo("PROCESSO_PRODUCAO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_processo_producao",
                "IDXDESCRICAO_PROCESSO_PRODUCAO", "", "Tfrmcad_processo_producao");
}
CadastroCodigo loteProducao()
{
    return novo("LOTE", "NUMERO", "REFERENCIA", true, "Tfrmcons_lote_producao", "IDXREFERENCIA_LOTE", "",
                "Tfrmmov_programacao_lote");
}
CadastroCodigo setorProducao()
{
    auto c = comCodigoTexto(novo("SETOR", "CADASTRO", "DESCRICAO", true, "Tfrmcons_setor_producao",
                                 "IDXDESCRICAO_SETOR", "", "Tfrmcad_setor_producao"));
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo estruturaMateriaPrima()
{
    auto c = comCodigoTexto(novo("ESTRUTURA_MATERIA_PRIMA", "CADASTRO", "DESCRICAO", true,
                                 "Tfrmcons_estrutura_materia_prima", "IDXDESCRICAO_ESTRUTURA", "",
                                 "Tfrmcad_estrutura_materia_prima"));
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo grupoMateriaPrima()
{
    return novo("GRUPO_MATERIA_PRIMA", "CADASTRO", "DESCRICAO", true, "Tfrmcons_grupo_materia_prima",
                "IDXDESCRICAO_GRUPO_MATERIA", "", "Tfrmcad_grupo_materia_prima");
}
CadastroCodigo subgrupoMateriaPrima()
{
    return novo("SUBGRUPO_MATERIA_PRIMA", "CADASTRO", "DESCRICAO", true, "Tfrmcons_subgrupo_materia_prima",
                "IDXDESCRICAO_SUBGRUPO_MATERIA", "", "Tfrmcad_subgrupo_materia_prima");
}
CadastroCodigo familiaMateriaPrima()
{
    return novo("FAMILIA_MATERIA_PRIMA", "CADASTRO", "DESCRICAO", true, "Tfrmcons_familia_materia_prima",
                "IDXDESCRICAO_FAMILIA_MATERIA", "", "Tfrmcad_familia_materia_prima");
}
CadastroCodigo subfamiliaMateriaPrima()
{
    return novo("SUBFAMILIA_MATERIA_PRIMA", "CADASTRO", "DESCRICAO", true, "Tfrmcons_subfamilia_materia_prima", "",
                "", "Tfrmcad_subfamilia_materia_prima");
}
CadastroCodigo formulasConsumoMaterial()
{
    auto c = novo("FORMULAS_CONSUMO_MATERIAL", "NUMERO", "DESCRICAO", true, "Tfrmcons_formulas_consumo_material", "",
                  "", "Tfrmcad_formulas_consumo_material");
    c.textoPesquisaNome = false;
    return c;
}

} // namespace cadastros

QString SqlConsultaCadastro(const CadastroCodigo& c)
{
    const QString codigo = db::Database::quoteIdentifier(c.colunaCodigo);
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE ")
                      .arg(codigo, db::Database::quoteIdentifier(c.colunaNome), db::Database::quoteIdentifier(c.tabela));
    if (c.porEmpresa)
        sql += QStringLiteral("EMPRESA = :EMPRESA AND ");
    if (!c.condicao.isEmpty())
        sql += QStringLiteral("(%1) AND ").arg(c.condicao);
    sql += QStringLiteral("%1 BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL ORDER BY %1").arg(codigo);
    return sql;
}

namespace {

void abrirConsultaCadastro(db::Query& q, const CadastroCodigo& c, int inicial, int final)
{
    if (c.porEmpresa)
        q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO_INICIAL", inicial);
    q.setInt("CADASTRO_FINAL", final);
    q.open();
}

LinhaCadastro linhaAtual(const db::Query& q)
{
    return {q.field(0).asInt(), q.field(1).asString()};
}

} // namespace

namespace {

// The name of one code of the registry, in the company asked (the current
// one by default; 0: the lowest company that has the code).
std::optional<QString> nomeDoCodigo(db::Transaction& tr, const CadastroCodigo& c, const QVariant& codigo,
                                    std::optional<int> empresa, const CondicoesConsulta& filtro = {})
{
    tr.ensureActive();
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :CODIGO")
                      .arg(db::Database::quoteIdentifier(c.colunaNome), db::Database::quoteIdentifier(c.tabela),
                           db::Database::quoteIdentifier(c.colunaCodigo));
    const int e = empresa.value_or(EmpresaAtual);
    if (c.porEmpresa && e != 0)
        sql += QStringLiteral(" AND EMPRESA = :EMPRESA");
    if (!c.condicao.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(c.condicao);
    sql += filtro.sql;
    if (c.porEmpresa && e == 0)
        sql += QStringLiteral(" ORDER BY EMPRESA");
    db::Query q(tr, sql);
    q.setValue("CODIGO", codigo);
    for (auto it = filtro.valores.cbegin(); it != filtro.valores.cend(); ++it)
        q.setValue(it.key(), it.value());
    if (c.porEmpresa && e != 0)
        q.setInt("EMPRESA", e);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

} // namespace

std::optional<LinhaCadastro> BuscarCadastro(db::Transaction& tr, const CadastroCodigo& c, int codigo,
                                            std::optional<int> empresa)
{
    if (!empresa) {
        tr.ensureActive();
        db::Query q(tr, SqlConsultaCadastro(c));
        abrirConsultaCadastro(q, c, codigo, codigo);
        if (q.isEmpty())
            return std::nullopt;
        return linhaAtual(q);
    }
    const std::optional<QString> nome = nomeDoCodigo(tr, c, codigo, empresa);
    if (!nome)
        return std::nullopt;
    return LinhaCadastro{codigo, *nome};
}

std::optional<QString> BuscarCadastroTexto(db::Transaction& tr, const CadastroCodigo& c, const QString& codigo,
                                           std::optional<int> empresa)
{
    return nomeDoCodigo(tr, c, codigo, empresa);
}

CondicoesConsulta CondicoesFiltroCadastro(const CadastroCodigo& c, const FiltroPesquisaEstruturado& filtro)
{
    if (c.filtroDaConsulta)
        return c.filtroDaConsulta(filtro);
    CondicoesConsulta r;
    r.sql = CondicoesSqlFiltro(filtro);
    for (int i = 0; i < filtro.condicoes.size(); ++i)
        r.valores.insert(QStringLiteral("FILTRO_%1").arg(i + 1), filtro.condicoes[i].valor);
    return r;
}

std::optional<QString> BuscarCadastroFiltrado(db::Transaction& tr, const CadastroCodigo& c, const QVariant& codigo,
                                              const FiltroPesquisaEstruturado& filtro)
{
    return nomeDoCodigo(tr, c, codigo, std::nullopt, CondicoesFiltroCadastro(c, filtro));
}

std::optional<QPair<LinhaCadastro, LinhaCadastro>> FaixaCadastro(db::Transaction& tr, const CadastroCodigo& c)
{
    tr.ensureActive();
    db::Query q(tr, SqlConsultaCadastro(c));
    abrirConsultaCadastro(q, c, 1, MaiorCodigoCadastro);
    if (q.isEmpty())
        return std::nullopt;
    q.first();
    const LinhaCadastro primeira = linhaAtual(q);
    q.last();
    return QPair<LinhaCadastro, LinhaCadastro>(primeira, linhaAtual(q));
}

// ---------------------------------------------------------------------------

namespace {

bool colunaDaReferenciaExiste(db::Transaction& tr, const QString& tabela, const QString& coluna)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS "
                                   "WHERE RDB$RELATION_NAME = :TABELA AND RDB$FIELD_NAME = :COLUNA"));
    q.setString("TABELA", tabela);
    q.setString("COLUNA", coluna);
    q.open();
    return !q.isEmpty();
}

} // namespace

QStringList TabelasQueUsam(db::Transaction& tr, const QList<ReferenciaUso>& referencias, const QVariant& codigo)
{
    tr.ensureActive();
    QStringList tabelas;
    for (const ReferenciaUso& r : referencias) {
        if (tabelas.contains(r.tabela) || !colunaDaReferenciaExiste(tr, r.tabela, r.coluna))
            continue;
        QString sql = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 = :CODIGO")
                          .arg(db::Database::quoteIdentifier(r.tabela), db::Database::quoteIdentifier(r.coluna));
        if (r.porEmpresa)
            sql += QStringLiteral(" AND EMPRESA = :EMPRESA");
        if (!r.condicao.isEmpty())
            sql += QStringLiteral(" AND (%1)").arg(r.condicao);
        db::Query q(tr, sql);
        q.setValue("CODIGO", codigo);
        if (r.porEmpresa)
            q.setInt("EMPRESA", EmpresaAtual);
        q.open();
        if (!q.isEmpty())
            tabelas << r.tabela;
    }
    return tabelas;
}

QString NomeRegistroDaTabela(const QString& tabela)
{
    // The register or document a user opens to find the row: detail tables
    // go by their document.
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro de Custo")},
        {QStringLiteral("CHEQUE_EMITIDO"), QStringLiteral("Cheques Emitidos")},
        {QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("Cheques Recebidos")},
        {QStringLiteral("CLIENTE"), QStringLiteral("Cadastro dos Clientes")},
        {QStringLiteral("CONTA"), QStringLiteral("Cadastro das Contas Correntes")},
        {QStringLiteral("CONTROLE_INTERNO"), QStringLiteral("Controle Interno")},
        {QStringLiteral("CONTROLE_PRODUCAO_DIARIA"), QStringLiteral("Controle da Produção Diária")},
        {QStringLiteral("DEPOSITO"), QStringLiteral("Depósitos")},
        {QStringLiteral("DEPOSITO_CHEQUE_RECEBIDO"), QStringLiteral("Depósitos")},
        {QStringLiteral("DESENHO"), QStringLiteral("Cadastro dos Desenhos")},
        {QStringLiteral("DESPESA"), QStringLiteral("Cadastro das Despesas")},
        {QStringLiteral("ENTRADA"), QStringLiteral("Nota Fiscal de Compra")},
        {QStringLiteral("ENTRADA_ESTOQUE_MATERIAL"), QStringLiteral("Entrada de Estoque da Matéria-Prima")},
        {QStringLiteral("ENTRADA_ESTOQUE_PRODUTO"), QStringLiteral("Entrada de Estoque do Produto")},
        {QStringLiteral("FOLHA_PONTO"), QStringLiteral("Folha Ponto")},
        {QStringLiteral("FORNECEDOR"), QStringLiteral("Cadastro dos Fornecedores")},
        {QStringLiteral("FUNCIONARIO"), QStringLiteral("Cadastro dos Funcionários")},
        {QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("Instruções de Cobrança")},
        {QStringLiteral("IT_CENTRO_CUSTO"), QStringLiteral("Centro de Custo")},
        {QStringLiteral("IT_CENTRO_CUSTO_AUX"), QStringLiteral("Centro de Custo")},
        {QStringLiteral("IT_CENTRO_CUSTO_PLANO_CONTAS"), QStringLiteral("Centro de Custo")},
        {QStringLiteral("IT_CONTA"), QStringLiteral("Lançamentos das Contas Correntes")},
        {QStringLiteral("IT_CONTROLE_ALIMENTACAO"), QStringLiteral("Controle de Alimentação")},
        {QStringLiteral("IT_DESPESA_CENTRO_CUSTO"), QStringLiteral("Cadastro das Despesas")},
        {QStringLiteral("IT_ENTRADA_CENTRO_CUSTO"), QStringLiteral("Nota Fiscal de Compra")},
        {QStringLiteral("IT_NOTA_PARCELA"), QStringLiteral("Nota Fiscal de Venda")},
        {QStringLiteral("IT_NOTA_PARCELA_PAGAMENTO"), QStringLiteral("Nota Fiscal de Venda")},
        {QStringLiteral("IT_ORCAMENTO_GASTO_FIXO_MENSAL"), QStringLiteral("Orçamento dos Gastos Fixos Mensais")},
        {QStringLiteral("IT_ORDEM_PRODUCAO_SETOR"), QStringLiteral("Ordem de Produção")},
        {QStringLiteral("IT_PAGAR"), QStringLiteral("Contas a Pagar")},
        {QStringLiteral("IT_PLANILHA_CUSTO_FIXO"), QStringLiteral("Planilha de Custo do Produto")},
        {QStringLiteral("IT_PLANILHA_CUSTO_VARIAVEL"), QStringLiteral("Planilha de Custo do Produto")},
        {QStringLiteral("IT_RECEBER"), QStringLiteral("Contas a Receber")},
        {QStringLiteral("IT_REQUISICAO_MATERIAL"), QStringLiteral("Requisição de Material")},
        {QStringLiteral("MAQUINA"), QStringLiteral("Cadastro das Máquinas")},
        {QStringLiteral("NOTA"), QStringLiteral("Nota Fiscal de Venda")},
        {QStringLiteral("OCORRENCIA_TITULO"), QStringLiteral("Ocorrências dos Títulos")},
        {QStringLiteral("ORDEM_SERVICO"), QStringLiteral("Ordem de Serviço")},
        {QStringLiteral("PAGAR"), QStringLiteral("Contas a Pagar")},
        {QStringLiteral("PARSIS"), QStringLiteral("Parâmetros do Sistema")},
        {QStringLiteral("PEDIDO_VENDA"), QStringLiteral("Pedido de Venda")},
        {QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano de Contas")},
        {QStringLiteral("PRODUTO"), QStringLiteral("Cadastro dos Produtos")},
        {QStringLiteral("PRODUTO_COMPOSICAO"), QStringLiteral("Composição Técnica do Produto")},
        {QStringLiteral("PRODUTO_DESENHO"), QStringLiteral("Desenhos do Produto")},
        {QStringLiteral("PRODUTO_PROCESSOS"), QStringLiteral("Processos do Produto")},
        {QStringLiteral("PRODUTO_SUBCONJUNTO_COMPOSICAO"), QStringLiteral("Composição Técnica do Produto")},
        {QStringLiteral("PRODUTO_TEMPO_SETOR"), QStringLiteral("Tempos dos Setores do Produto")},
        {QStringLiteral("PROGRAMACAO_PAGAMENTO_PAGAR"), QStringLiteral("Programação de Pagamentos")},
        {QStringLiteral("RECEBER"), QStringLiteral("Contas a Receber")},
        {QStringLiteral("RECEITA"), QStringLiteral("Cadastro das Receitas")},
        {QStringLiteral("REPRESENTANTE_VENDA"), QStringLiteral("Cadastro dos Representantes")},
        {QStringLiteral("REQUISICAO_MATERIAL"), QStringLiteral("Requisição de Material")},
        {QStringLiteral("SOLICITACAO_EMPREGO"), QStringLiteral("Solicitação de Emprego")},
        {QStringLiteral("TRANSFERENCIA_ENTRE_CONTAS"), QStringLiteral("Transferência entre Contas")},
        {QStringLiteral("USUARIO_SISTEMA"), QStringLiteral("Cadastro dos Usuários")},
    };
    return nomes.value(tabela, tabela);
}

QString MensagemExclusaoEmUso(const QStringList& tabelas)
{
    QStringList registros;
    for (const QString& t : tabelas)
        if (const QString nome = NomeRegistroDaTabela(t); !registros.contains(nome))
            registros << nome;
    return QStringLiteral("Exclusão não permitida. O registro está sendo utilizado em: ") +
           registros.join(QStringLiteral(", ")) + QStringLiteral(". Verifique...");
}

QString MensagemCodigoInexistente(const QString& rotulo, const QString& codigo, bool abreCadastro)
{
    QString campo = rotulo.trimmed();
    campo.remove(QLatin1Char('&'));
    QString texto = QStringLiteral("O código ") + codigo.trimmed() + QStringLiteral(" não está cadastrado");
    if (!campo.isEmpty())
        texto += QStringLiteral(" em ") + campo;
    // A caption that ends in its own point ("F.P.") is not given a second one.
    if (!texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    texto += QStringLiteral(" Verifique...");
    if (abreCadastro)
        texto += QStringLiteral("\r\n") + DicaF3Cadastro;
    return texto;
}

QString MensagemCodigoNaoAceito(const QString& rotulo, const QString& codigo)
{
    QString campo = rotulo.trimmed();
    campo.remove(QLatin1Char('&'));
    QString texto = QStringLiteral("O código ") + codigo.trimmed() + QStringLiteral(" está cadastrado, mas não é aceito");
    texto += campo.isEmpty() ? QStringLiteral(" neste campo") : QStringLiteral(" em ") + campo;
    if (!texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    return texto + QStringLiteral(" Verifique...");
}

void RecusarCodigoDigitado(QWidget* campo, const QString& mensagem)
{
    MensagemAtencao(mensagem);
    ui::noteRefusedInput();
    if (!campo)
        return;
    // The focus may already be on its way elsewhere (Tab, a click): it comes
    // back once that move is done.
    // The move may have brought another page forward: the field's comes back.
    QPointer<QWidget> volta(campo);
    QTimer::singleShot(0, campo, [volta] {
        if (volta && volta->window()->isVisible())
            FocarNaPagina(volta);
    });
}

namespace {

const QString NomeCodigoRecusado = QStringLiteral("codigoRecusadoNoCampo");
// While above zero a refusal is remembered without a word (the rule runs
// again as the focus comes back from another window).
int refusasQuietas = 0;

// What a code field remembers of the refusal of what it holds.
class CodigoRecusado : public QObject {
public:
    // fora: the field is away, left for another window that took the focus.
    CodigoRecusado(QLineEdit* campo, const QString& mensagem, bool fora)
        : QObject(campo), campo_(campo), mensagem_(mensagem), fora_(fora)
    {
        setObjectName(NomeCodigoRecusado);
        // Any change of the text (typed, a lookup's choice, another record
        // shown) leaves the refusal behind.
        connect(campo, &QLineEdit::textChanged, this, &CodigoRecusado::anular);
        // Watched from the next turn of the event loop: a filter put on the
        // field while it dispatches the leaving would have that event
        // delivered again to the filters already passed.
        QTimer::singleShot(0, this, [this] {
            if (vale_ && campo_)
                campo_->installEventFilter(this);
        });
    }
    ~CodigoRecusado() override
    {
        if (campo_)
            campo_->removeEventFilter(this);
    }
    // Left behind (deleted once the event that ended it is over).
    void anular()
    {
        if (!std::exchange(vale_, false))
            return;
        if (campo_)
            campo_->removeEventFilter(this);
        deleteLater();
    }
    bool vale() const { return vale_; }
    QLineEdit* campo() const { return campo_; }
    const QString& mensagem() const { return mensagem_; }
    void avisado() { avisado_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != campo_ || !vale_ || avisado_)
            return false;
        // A refusal not told yet: the field given back by the window that
        // took the focus, its rule reads the code again quietly (one
        // registered meanwhile is taken); the user leaving the field has it
        // told, although QLineEdit does not tell an unchanged leaving. The
        // typing counts as typed again (not taken yet), for the rules that
        // read a field only when it was edited.
        if (event->type() == QEvent::FocusIn && std::exchange(fora_, false)) {
            const QPointer<QLineEdit> campo = campo_;
            QTimer::singleShot(0, campo, [campo] {
                if (!campo || !campo->hasFocus())
                    return;
                ++refusasQuietas;
                campo->setModified(true);
                Q_EMIT campo->editingFinished();
                --refusasQuietas;
            });
        } else if (event->type() == QEvent::FocusOut) {
            if (ui::focusMovedByUser(event)) {
                campo_->setModified(true);
                Q_EMIT campo_->editingFinished();
            } else {
                fora_ = true;
            }
        }
        return false;
    }

private:
    QPointer<QLineEdit> campo_;
    QString mensagem_;
    bool fora_ = false;
    bool avisado_ = false;
    bool vale_ = true;
};

CodigoRecusado* codigoRecusado(const QObject* campo)
{
    for (QObject* o : campo->children())
        if (auto* r = dynamic_cast<CodigoRecusado*>(o); r && r->vale())
            return r;
    return nullptr;
}

// The field is left only because another window (a register, a lookup)
// takes the focus for a while: it stays the focus of its own window.
bool deixadoPorOutraJanela(const QWidget* campo)
{
    const QWidget* ativa = QApplication::activeWindow();
    return campo->window()->focusWidget() == campo && ativa && ativa != campo->window();
}

} // namespace

void LembrarCodigoRecusado(QLineEdit* campo, const QString& mensagem, bool avisado)
{
    EsquecerCodigoRecusado(campo);
    auto* r = new CodigoRecusado(campo, mensagem, false);
    if (avisado)
        r->avisado();
}

void EsquecerCodigoRecusado(QLineEdit* campo)
{
    while (CodigoRecusado* r = codigoRecusado(campo))
        r->anular();
}

void RecusarCodigoNoCampo(QLineEdit* campo, const QString& mensagem)
{
    EsquecerCodigoRecusado(campo);
    const bool fora = deixadoPorOutraJanela(campo);
    auto* r = new CodigoRecusado(campo, mensagem, fora);
    if (fora || refusasQuietas > 0)
        return;
    r->avisado();
    RecusarCodigoDigitado(campo, mensagem);
}

bool SemCodigoRecusado(QWidget& tela)
{
    for (QObject* o : tela.findChildren<QObject*>(NomeCodigoRecusado)) {
        auto* r = dynamic_cast<CodigoRecusado*>(o);
        // A field the screen disabled or hid takes no part in what it stores.
        if (!r || !r->vale() || !r->campo() || !r->campo()->isEnabled() || r->campo()->isHidden())
            continue;
        r->avisado();
        RecusarCodigoDigitado(r->campo(), r->mensagem());
        return false;
    }
    return true;
}

bool CodigoDigitadoNoCampo(QLineEdit* codigo, QLineEdit* descricao, const QString& rotulo,
                           const std::optional<QString>& nome, bool abreCadastro)
{
    const QString texto = codigo->text().trimmed();
    if (texto.isEmpty() || nome) {
        EsquecerCodigoRecusado(codigo);
        if (descricao)
            descricao->setText(texto.isEmpty() ? QString() : *nome);
        return true;
    }
    if (descricao)
        descricao->clear();
    RecusarCodigoNoCampo(codigo, MensagemCodigoInexistente(rotulo, texto, abreCadastro));
    return false;
}
