#include "maintenance/cadastros_sistema.h"

#include "platform/db/error.h"
#include "platform/db/query.h"

#include <QSet>
#include <QVersionNumber>

namespace {

struct TelaFixa {
    const char* nomeFormulario;
    const char* descricao;
    int modulo;
};

// The screens the schema upgrade registers, in its step order, with its own
// descriptions and modules; several are also reached from the menu.
const TelaFixa telasUpgrade[] = {
    {"frmrel_mapa_despesas_centro_custo_anual", "MAPA DESPESAS POR CENTRO DE CUSTO ANUAL", 9},
    {"frmrel_mapa_orcamento", "MAPA ORCAMENTOS", 3},
    {"frmrel_mapa_centro_custo", "MAPA CENTROS DE CUSTO", 5},
    {"frmrel_mapa_resumo_faturamento_detalhado", "MAPA RESUMO FATURAMENTO DETALHADO", 3},
    {"frmcad_produto_classificacao_fiscal", "ACERTO DA CLASSIFICACAO FISCAL NO PRODUTO", 3},
    {"frmrel_mapa_despesas_plano_contas_por_nivel", "MAPA DAS DESPESAS POR NIVEL DE PLANO DE CONTAS", 4},
    {"frmcad_cest", "CADASTRO CODIGO ESPECIFICADOR DA SUBSTITUICAO TRIBUTARIA", 3},
    {"frmcad_cenq", "CADASTRO ENQUADRAMENTO DO IPI", 3},
    {"frmmov_documento_exportacao", "LANÇAMENTO DO DOCUMENTO DE EXPORTAÇÃO", 8},
    {"frmmov_renegociacao_titulo_cliente", "RENEGOCIAÇÃO DO TÍTULO A RECEBER", 4},
    {"frmmov_controle_producao_diaria", "CONTROLE DE PRODUÇÃO DIÁRIA", 5},
    {"frmcad_estrutura_produto", "CADASTRO ESTRUTURA PRODUTOS", 3},
    {"frmmov_controle_interno_entrada", "LANCAMENTO CONTROLE INTERNO ENTRADA", 2},
    {"frmrel_mapa_demonstrativo_fluxo_caixa", "MAPA DEMONSTRATIVO FLUXO CAIXA OPERACIONAL", 9},
    {"frmmov_contas_pagar_baixa_titulo", "CONTAS A PAGAR (BAIXA TITULO)", 4},
    {"frmmov_contas_pagar_baixa_titulo_com_dinheiro", "CONTAS A PAGAR (BAIXA TITULO DINHEIRO)", 4},
    {"frmmov_contas_pagar_baixa_titulo_com_cheque_emitido", "CONTAS A PAGAR (BAIXA TITULO CHEQUE EMITIDO)", 4},
    {"frmmov_contas_pagar_baixa_titulo_com_cheque_recebido", "CONTAS A PAGAR (BAIXA TITULO CHEQUE RECEBIDO)", 4},
    {"frmmov_contas_receber_baixa_titulo", "CONTAS A RECEBER (BAIXA TITULO)", 4},
    {"frmmov_contas_receber_ocorrencia_titulo", "CONTAS A RECEBER (OCORRENCIA TITULO)", 4},
    {"frmmov_contas_receber_baixa_titulo_com_dinheiro", "CONTAS A RECEBER (BAIXA TITULO DINHEIRO)", 4},
    {"frmmov_contas_receber_baixa_titulo_com_cheque_recebido", "CONTAS A RECEBER (BAIXA TITULO CHEQUE RECEBIDO)", 4},
    {"frmmov_ordem_compra", "ORDEM COMPRA", 2},
    {"frmcad_motivo_desoneracao_icms", "CADASTRO MOTIVO DE DESONERAÇÃO DO ICMS", 3},
    {"frmrel_conhecimento_transporte", "RELATORIO DOS CONHECIMENTOS DE TRANSPORTE", 3},
    {"frmcad_veiculo", "CADASTRO VEICULOS", 2},
    {"frmcad_familia_materia_prima", "CADASTRO FAMÍLIA DOS MATERIAIS", 2},
    {"frmcad_subfamilia_materia_prima", "CADASTRO SUBFAMÍLIA DOS MATERIAIS", 2},
    {"frmcad_grupo_materia_prima", "CADASTRO GRUPO DOS MATERIAIS", 2},
    {"frmcad_subgrupo_materia_prima", "CADASTRO SUBGRUPO DOS MATERIAIS", 2},
    {"frmimpressao_ordem_producao", "IMPRESSAO DA ORDEM DE PRODUCAO", 5},
    {"frmrel_materia_prima_resumido", "RELATORIO DE MATERIA PRIMA RESUMIDO", 2},
    {"frmmov_acerto_centro_custo", "ACERTO DE CENTRO DE CUSTO", 5},
    {"frmcad_produto_ficha_processo", "CADASTRO DE FICHA DE PROCESSOS", 5},
    {"frmcad_produto_processo_corte", "CADASTRO DE PROCESSOS DE CORTE DE PRODUÇÃO", 5},
    {"frmmov_registro_entrada", "REGISTRO ENTRADA", 2},
    {"frmrel_registro_entrada_detalhado", "RELATORIO REGISTRO ENTRADA DETALHADO", 2},
    {"frmrel_registro_entrada_resumido", "RELATORIO REGISTRO ENTRADA RESUMIDO", 2},
    {"frmrel_mapa_faturamento_demonstrativo", "MAPA FATURAMENTO (DEMONSTRATIVO)", 3},
    {"frmrel_mapa_entrada_estoque_produto", "RELATORIO REGISTRO ENTRADA PRODUTOS", 5},
    {"frmmov_movimentacao_estoque", "MOVIMENTACAO DO ESTOQUE", 2},
    {"frmmov_movimentacao_estoque_conferencia", "MOVIMENTACAO DO ESTOQUE (CONFERENCIA)", 2},
    {"frmmov_recalcular_custo_medio_materia_prima", "RECALCULAR CUSTO MEDIO DOS MATERIAIS", 2},
    {"frmmov_calculo_preco_custo_produto", "CALCULAR PRECO DE CUSTO DOS PRODUTOS", 3},
    {"frmrel_mapa_produtos_sped", "MAPA PRODUTOS (SPED)", 3},
    {"frmmov_cartao_retorno", "RETORNO DOS LOTES (CARTOES DE CREDITO)", 4},
    {"frmmov_cheque_recebido_transferencia", "TRANSFERENCIA DOS CHEQUES ENTRE EMPRESAS", 4},
    {"frmrel_mapa_fornecedor", "MAPA FORNECEDORES", 2},
    {"frmmov_pedido_venda_ordem_producao_imprimir", "PEDIDO DE VENDA - IMPRESSÃO DA ORDEM DE PRODUÇÃO", 3},
    {"frmmov_mala_direta", "MALA DIRETA", 3},
    {"frmrel_mapa_lista_email", "MAPA EMAILS PARA CONTATO", 1},
    {"frmmov_inutilizar_numeracao_nfe", "INUTILIZAR NUMERAÇÃO NF-E", 3},
    {"frmmov_inutilizar_numeracao_cte", "INUTILIZAR NUMERAÇÃO CT-E", 3},
    {"frmmov_ordem_producao_baixa_corte", "BAIXA ORDEM PRODUCAO (CORTE)", 5},
    {"frmmov_ordem_producao_baixa_setor", "BAIXA ORDEM PRODUCAO (SETOR)", 5},
    {"frmmov_conhecimento_transporte_evento_entrega", "COMPROVANTE DE ENTREGA DO CTE", 3},
    {"frmmov_funcionario_exames_em_atraso", "FUNCIONARIO - EXAMES EM ATRASO", 7},
    {"frmrel_mapa_pedido_venda_grupo_subgrupo", "MAPA PEDIDOS VENDA ( GRUPO / SUBGRUPO )", 3},
    {"frmrel_mapa_orcamento_consumo_materia_prima", "ORCAMENTOS ( CONSUMO DE MATERIA PRIMA )", 3},
    {"frmmov_orcamento_montagem_compras", "ORÇAMENTO DE COMPRAS POR MONTAGEM", 3},
    {"frmmov_planilha_custo_produto_gasmour", "PLANILHA DE CUSTO DOS PRODUTOS", 6},
    {"frmrel_mapa_contas_saldo", "MAPA CONTAS - SALDO", 4},
    {"frmrel_mapa_nota_fiscal_venda_pesos", "MAPA NOTAS FISCAIS VENDA POR PESO", 3},
    {"frmmov_nota_fiscal_compra_gerenciar_mde", "EMISSAO MANIFESTACAO DESTINATARIO", 2},
    {"frmcad_beneficio_fiscal", "CADASTRO BENEFICIO FISCAL", 3},
    {"frmrel_pedido_venda", "RELATORIO PEDIDOS VENDA", 3},
    {"frmrel_mapa_pedido_venda_produto", "MAPA PEDIDOS VENDA (PRODUTO)", 3},
    {"frmmov_configuracao_cfop_entrada", "CONFIGURACAO DA CFOP DE ENTRADA", 1},
    {"frmrel_nota_fiscal_compra_por_centro_custo", "MAPA COMPRAS POR CENTRO CUSTO", 2},
};

// Screens outside the menu, registered for their history rows and rights: the
// favourites configuration (which asks for no right), the history report of the tool bar, and the screen and
// module registers, the account fix, the export between companies and the
// CSV export of the support tools.
const TelaFixa telasForaMenu[] = {
    {"frmcad_favorito_tela", "CONFIGURAÇÃO DOS FAVORITOS", 11},
    {"frmrel_mapa_historico_sistema", "MAPA DO HISTÓRICO DO SISTEMA", 11},
    {"frmcad_tela_sistema", "CADASTRO DAS TELAS DO SISTEMA", 12},
    {"frmcad_modulo_sistema", "CADASTRO DOS MÓDULOS DO SISTEMA", 12},
    {"frmmov_acerto_plano_contas_contas_pagar", "ACERTO DO PLANO DE CONTAS DO CONTAS A PAGAR", 12},
    {"frmimprimir_produto", "IMPRESSÃO DAS FICHAS DO PRODUTO", 3},
    {"frmcad_produto_subconjunto_formula", "CADASTRO DAS FÓRMULAS DE CONSUMO DO SUBCONJUNTO", 3},
    {"frmcad_produto_montagem", "CONFIGURAÇÃO DAS MONTAGENS DO PRODUTO", 3},
    {"frmmov_contas_receber_alteracao", "CONTAS A RECEBER (ALTERACAO TITULO)", 4},
    {"frmmov_exportacao_dados_entre_empresas_suporte", "EXPORTAÇÃO DOS DADOS ENTRE EMPRESAS (SUPORTE TÉCNICO)", 12},
    {"frmexportar_dados_csv", "EXPORTAÇÃO DE DADOS PARA ARQUIVO CSV", 12},
    // Opened from the support tools and from the correction letters.
    {"frmcad_campos_carta_correcao_cte", "CADASTRO DOS CAMPOS DA CARTA DE CORREÇÃO DO CTE", 12},
    // Shows a purchase invoice's XML.
    {"frmnavegador", "NAVEGADOR - VISUALIZAÇÃO DE ARQUIVOS", 2},
};

// Invoice screens that no longer exist.
const char* const telasRetiradas[] = {
    "frmmov_nota_fiscal_venda_cancelamento",
    "frmmov_nota_fiscal_venda_carta_correcao",
    "frmmov_nota_fiscal_venda_gerenciar_nfe_filtro",
};

const QString telaMapaCentroCusto = QStringLiteral("frmrel_mapa_centro_custo");
constexpr int ModuloFinanceiro = 4;
constexpr int ModuloProducao = 5;

int ultimoCodigoTela(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(CADASTRO) ULTIMO FROM TELA_SISTEMA"));
    q.open();
    return q.field("ULTIMO").asInt();
}

void inserirTela(db::Transaction& tr, int codigo, const QString& nomeFormulario, const QString& descricao, int modulo)
{
    db::Query q(tr, QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                   "VALUES (:CADASTRO, :DESCRICAO, :NAME_FORM, :MODULO)"));
    q.setInt("CADASTRO", codigo);
    q.setString("DESCRICAO", descricao.left(70));
    q.setString("NAME_FORM", nomeFormulario.toLower());
    q.setInt("MODULO", modulo);
    q.execute();
    // A screen the program registers (a new version's, on a database in use)
    // opens at once to the administrators of every company; the other users
    // get it through the rights screen.
    // A row left by a retired screen under the same code is taken over.
    db::Query direito(tr, QStringLiteral(
                              "MERGE INTO PRIVILEGIO P USING (SELECT EMPRESA, CADASTRO FROM USUARIO_SISTEMA "
                              "WHERE ADMINISTRADOR_SISTEMA = '2') U ON (P.EMPRESA = U.EMPRESA AND "
                              "P.USUARIO = U.CADASTRO AND P.MODULO = :MODULO AND P.TELA = :TELA) "
                              "WHEN MATCHED THEN UPDATE SET CONSULTAR = '2' "
                              "WHEN NOT MATCHED THEN INSERT (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                              "VALUES (U.EMPRESA, U.CADASTRO, :MODULO, :TELA, '2')"));
    direito.setInt("MODULO", modulo);
    direito.setInt("TELA", codigo);
    direito.execute();
}

QSet<QString> telasCadastradas(db::Transaction& tr)
{
    QSet<QString> nomes;
    db::Query q(tr, QStringLiteral("SELECT NAME_FORM FROM TELA_SISTEMA"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (!q.field("NAME_FORM").isNull())
            nomes.insert(q.field("NAME_FORM").asString().trimmed().toLower());
    return nomes;
}

void registrarModulos(db::Transaction& tr, const QList<ModuloCatalogo>& modulos)
{
    QSet<int> existentes;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM MODULO_SISTEMA"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        existentes.insert(q.field("CADASTRO").asInt());
    for (const ModuloCatalogo& m : modulos) {
        if (existentes.contains(m.codigo))
            continue;
        db::Query ins(tr, QStringLiteral("INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (:CADASTRO, :DESCRICAO)"));
        ins.setInt("CADASTRO", m.codigo);
        ins.setString("DESCRICAO", m.descricao.left(50));
        ins.execute();
        existentes.insert(m.codigo);
    }
}

// The cost-centre map moved from finance to production: a row still under
// finance is registered again under production; a row an administrator put
// anywhere else stays.
void moverMapaCentroCusto(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, MODULO FROM TELA_SISTEMA WHERE NAME_FORM = :NAME_FORM"));
    q.setString("NAME_FORM", telaMapaCentroCusto);
    q.open();
    if (q.eof() || q.field("MODULO").isNull() || q.field("MODULO").asInt() != ModuloFinanceiro)
        return;
    const QString descricao = q.field("DESCRICAO").asString();
    db::Query del(tr, QStringLiteral("DELETE FROM TELA_SISTEMA WHERE CADASTRO = :CADASTRO"));
    del.setInt("CADASTRO", q.field("CADASTRO").asInt());
    del.execute();
    CadastrarTelaSistema(tr, telaMapaCentroCusto, descricao, ModuloProducao);
}

void removerTelasRetiradas(db::Transaction& tr)
{
    for (const char* nome : telasRetiradas) {
        db::Query fav(tr, QStringLiteral("DELETE FROM REGISTRO_TELA_FAVORITO WHERE TELA IN "
                                         "(SELECT CADASTRO FROM TELA_SISTEMA WHERE NAME_FORM = :NAME_FORM)"));
        fav.setString("NAME_FORM", QString::fromLatin1(nome));
        fav.execute();
        db::Query tela(tr, QStringLiteral("DELETE FROM TELA_SISTEMA WHERE NAME_FORM = :NAME_FORM"));
        tela.setString("NAME_FORM", QString::fromLatin1(nome));
        tela.execute();
    }
}

QList<int> registrar(db::Transaction& tr, const QList<TelaCatalogo>& telas, const QList<ModuloCatalogo>& modulos)
{
    // Another station starting at the same time waits here until this one
    // has committed, so no screen is registered twice.
    db::Query trava(tr, QStringLiteral("SELECT FIRST 1 CADASTRO FROM TELA_SISTEMA ORDER BY CADASTRO WITH LOCK"));
    trava.open();

    registrarModulos(tr, modulos);
    QSet<QString> cadastradas = telasCadastradas(tr);
    int codigo = ultimoCodigoTela(tr);
    QList<int> adicionadas;
    for (const TelaCatalogo& t : telas) {
        const QString nome = t.nomeFormulario.toLower();
        if (cadastradas.contains(nome))
            continue;
        inserirTela(tr, ++codigo, nome, t.descricao, t.modulo);
        cadastradas.insert(nome);
        adicionadas.append(codigo);
    }
    moverMapaCentroCusto(tr);
    removerTelasRetiradas(tr);
    return adicionadas;
}

void incluirFixas(QList<TelaCatalogo>& telas, QSet<QString>& vistas, const TelaFixa* inicio, const TelaFixa* fim)
{
    for (const TelaFixa* t = inicio; t != fim; ++t) {
        const QString nome = QString::fromLatin1(t->nomeFormulario);
        if (vistas.contains(nome))
            continue;
        vistas.insert(nome);
        telas.append({nome, QString::fromUtf8(t->descricao), t->modulo});
    }
}

} // namespace

QList<TelaCatalogo> CatalogoTelasSistema()
{
    QList<TelaCatalogo> telas;
    QSet<QString> vistas;
    incluirFixas(telas, vistas, std::begin(telasUpgrade), std::end(telasUpgrade));
    for (const TelaCatalogo& t : TelasMenuPrincipal()) {
        if (vistas.contains(t.nomeFormulario))
            continue;
        vistas.insert(t.nomeFormulario);
        telas.append(t);
    }
    incluirFixas(telas, vistas, std::begin(telasForaMenu), std::end(telasForaMenu));
    return telas;
}

TelaCatalogo TelaCatalogoSistema(const QString& nomeFormulario)
{
    for (const TelaCatalogo& t : CatalogoTelasSistema())
        if (t.nomeFormulario == nomeFormulario)
            return t;
    return {};
}

QList<ModuloCatalogo> CatalogoModulosSistema()
{
    return ModulosMenuPrincipal();
}

bool CadastrarTelaSistema(db::Transaction& tr, const QString& nomeFormulario, const QString& descricao, int modulo)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO FROM TELA_SISTEMA WHERE LOWER(NAME_FORM) = :NAME_FORM"));
    q.setString("NAME_FORM", nomeFormulario.toLower());
    q.open();
    if (!q.eof())
        return false;
    inserirTela(tr, ultimoCodigoTela(tr) + 1, nomeFormulario, descricao, modulo);
    return true;
}

QList<int> RegistrarTelasSistema(const db::Database& banco, const QList<TelaCatalogo>& telas,
                                 const QList<ModuloCatalogo>& modulos)
{
    constexpr int tentativas = 5;
    for (int tentativa = 1;; ++tentativa) {
        db::Transaction tr(banco, db::readCommittedLockTimeout(60));
        try {
            const QList<int> adicionadas = registrar(tr, telas, modulos);
            tr.commit();
            return adicionadas;
        } catch (const db::Error& e) {
            // The other station committed first: start again from what it left.
            if (!e.isLockConflict() || tentativa >= tentativas)
                throw;
        }
    }
}

void EstenderDireitoTela(db::Transaction& tr, const QString& origem, const QString& destino)
{
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                        "SELECT DISTINCT P.EMPRESA, P.USUARIO, D.MODULO, D.CADASTRO, '2' FROM PRIVILEGIO P "
                        "JOIN TELA_SISTEMA O ON O.CADASTRO = P.TELA AND O.NAME_FORM = :ORIGEM "
                        "JOIN TELA_SISTEMA D ON D.NAME_FORM = :DESTINO "
                        "WHERE P.CONSULTAR = '2' AND D.MODULO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM PRIVILEGIO X "
                        "WHERE X.EMPRESA = P.EMPRESA AND X.USUARIO = P.USUARIO AND X.MODULO = D.MODULO "
                        "AND X.TELA = D.CADASTRO)"));
    q.setString("ORIGEM", origem.toLower());
    q.setString("DESTINO", destino.toLower());
    q.execute();
}

void ConcederTodasTelas(db::Transaction& tr, int empresa, int usuario)
{
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                        "SELECT :EMPRESA, :USUARIO, T.MODULO, T.CADASTRO, '2' FROM TELA_SISTEMA T "
                        "WHERE T.MODULO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM PRIVILEGIO P WHERE "
                        "P.EMPRESA = :EMPRESA AND P.USUARIO = :USUARIO AND P.MODULO = T.MODULO AND P.TELA = T.CADASTRO)"));
    q.setInt("EMPRESA", empresa);
    q.setInt("USUARIO", usuario);
    q.execute();
    db::Query abre(tr, QStringLiteral("UPDATE PRIVILEGIO SET CONSULTAR = '2' WHERE EMPRESA = :EMPRESA AND "
                                      "USUARIO = :USUARIO AND CONSULTAR IS DISTINCT FROM '2'"));
    abre.setInt("EMPRESA", empresa);
    abre.setInt("USUARIO", usuario);
    abre.execute();
}

bool GravarVersaoSistema(db::Transaction& tr, const QString& versao)
{
    const QVersionNumber nova = QVersionNumber::fromString(versao);
    bool mudou = false;
    db::Query q(tr, QStringLiteral("SELECT EMPRESA, VERSAO FROM PARSIS"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString atual = q.field("VERSAO").asString().trimmed();
        if (atual == versao || (!atual.isEmpty() && QVersionNumber::fromString(atual) > nova))
            continue;
        db::Query up(tr, QStringLiteral("UPDATE PARSIS SET VERSAO = :VERSAO WHERE EMPRESA = :EMPRESA"));
        up.setString("VERSAO", versao);
        up.setInt("EMPRESA", q.field("EMPRESA").asInt());
        up.execute();
        mudou = true;
    }
    return mudou;
}

void GravarSoftwareHouse(db::Transaction& tr, const ContatoSoftwareHouse& contato)
{
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, FONE_01, CELULAR, EMAIL, HOME_PAGE) "
                        "SELECT 1, :NOME, :FONE_01, :CELULAR, :EMAIL, :HOME_PAGE FROM RDB$DATABASE "
                        "WHERE NOT EXISTS (SELECT 1 FROM SOFTWARE_HOUSE WHERE CADASTRO = 1)"));
    q.setString("NOME", contato.nome.left(70));
    q.setString("FONE_01", contato.fone.left(15));
    q.setString("CELULAR", contato.celular.left(15));
    q.setString("EMAIL", contato.email.left(60));
    q.setString("HOME_PAGE", contato.homePage.left(60));
    q.execute();
}
