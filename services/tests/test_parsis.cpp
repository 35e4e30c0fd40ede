#include "services/parsis.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <stdexcept>

namespace {

using parsis::Coluna;
using parsis::TipoColuna;

QString nome(std::string_view v)
{
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

QStringList nomesColunasTabela(const db::Database& banco, const QString& tabela)
{
    QStringList nomes;
    for (const auto& c : banco.columns(tabela))
        nomes << c.name;
    return nomes;
}

// ---------------------------------------------------------------------------
// The catalogue against the table the schema created

TEST(ParsisCatalogo, HoldsEveryColumnOfTheCompanyRecordOnce)
{
    EXPECT_EQ(parsis::NumeroColunas, 480);
    const QStringList nomes = parsis::nomesColunas();
    EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), nomes.size());
    EXPECT_EQ(nomes.first(), QStringLiteral("EMPRESA"));
    EXPECT_TRUE(parsis::definicao(Coluna::EMPRESA).chave);
}

TEST(ParsisCatalogo, MatchesTheCreatedTableColumnForColumn)
{
    const db::Database banco = testsupport::openEmbedded();
    const auto colunas = banco.columns(QStringLiteral("PARSIS"));
    ASSERT_EQ(static_cast<int>(colunas.size()), parsis::NumeroColunas);

    for (int i = 0; i < parsis::NumeroColunas; ++i) {
        const auto& esperado = parsis::Colunas[static_cast<std::size_t>(i)];
        const auto& real = colunas[static_cast<std::size_t>(i)];
        SCOPED_TRACE(nome(esperado.nome).toStdString());
        EXPECT_EQ(real.name, nome(esperado.nome));
        switch (esperado.tipo) {
        case TipoColuna::Flag:
        case TipoColuna::Texto:
            EXPECT_EQ(real.typeName, QStringLiteral("VARYING"));
            EXPECT_EQ(real.size, esperado.tamanho);
            break;
        case TipoColuna::Inteiro:
            EXPECT_EQ(real.typeName, QStringLiteral("LONG"));
            break;
        case TipoColuna::Duplo:
            EXPECT_EQ(real.typeName, QStringLiteral("DOUBLE"));
            break;
        case TipoColuna::Data:
            EXPECT_EQ(real.typeName, QStringLiteral("TIMESTAMP"));
            break;
        case TipoColuna::BlobBinario:
            EXPECT_EQ(real.typeName, QStringLiteral("BLOB"));
            EXPECT_EQ(real.subType, 0);
            break;
        case TipoColuna::BlobTexto:
            EXPECT_EQ(real.typeName, QStringLiteral("BLOB"));
            EXPECT_EQ(real.subType, 1);
            break;
        }
        EXPECT_EQ(real.nullable, !(esperado.naoNulo || esperado.chave));
    }
    EXPECT_EQ(banco.primaryKey(QStringLiteral("PARSIS")), QStringList{QStringLiteral("EMPRESA")});
}

// The companion programs read the company's settings by these 95 names, in this order.
TEST(ParsisCatalogo, TheViewGivesTheCompanionProgramsTheirColumnsInTheirOrder)
{
    const db::Database banco = testsupport::openEmbedded();
    const QStringList esperadas = {
        "EMPRESA", "INSTITUICAO", "NOME_FANTASIA", "ENDERECO", "NUMERO", "BAIRRO", "CODIGO_CIDADE", "CIDADE", "ESTADO",
        "CODIGO_ESTADO_IBGE", "CEP", "FONE", "FAX", "HOME_PAGE", "CNPJ", "IE", "CERTIFICADO_DIGITAL_NFE",
        "AMBIENTE_NFE", "NAO_INFORMA_EMAIL_XML_NFE", "UTILIZA_REFERENCIA", "REGIME_TRIBUTARIO",
        "ALIQUOTA_ICMS_SIMPLES_NACIONAL", "USA_CADASTRO_EMPRESA_XML_NFE", "IMPRIMIR_FONE_NFE",
        "NFE_UTILIZAR_QTDE_VOLUME", "MOSTRA_ENDERECO_COBRANCA_NF", "USA_ENDERECO_ENTREGA_NOTA",
        "LISTAR_FATURA_AVISTA_XML_NFE", "USA_TOTAL_DUPLICATA_NFE", "PERCENTUAL_FUNDO_RURAL",
        "FORMA_PAGTO_DEVOLUCAO_COMPRA", "BAIXAR_PAGAR_DEVOLUCAO_COMPRA", "NAO_CONTROLA_CONTA_CORRENTE",
        "UTILIZA_FINANCEIRO_CONTABIL", "LANCAR_ESTOQUE_NFE_EMPRESAS", "NFE_FTP_ENVIAR", "NFE_FTP_ENDERECO",
        "NFE_FTP_PASTA", "NFE_FTP_USUARIO", "NFE_FTP_SENHA", "NFE_FTP_PORTA", "ENVIAR_COPIA_NFE_POR_EMAIL",
        "ENDERECO_COPIA_NFE_POR_EMAIL", "USA_LAYOUT_ESPECIFICO_EMAIL_NF", "TEXTO_ENVIO_EMAIL_NFE",
        "SEPARA_ENVIO_EMAIL_NFE_EMPRESA", "ENVIAR_EMAIL_NFE_REPRESENTANTE", "EMAIL_ENVIO_NFE", "NOTA_SERIE",
        "IMPRESSAO_DOS", "EMAIL", "OPCAO_BOLETO_BANCARIO", "TIPO_IMPRESSAO_BOLETO_BANCARIO", "TIPO_IMPRESSAO_DANFE",
        "USA_CODIGO_BARRA_PRODUTO", "USA_BOLETO", "USA_DUPLICATA", "INFORMA_PROTESTO_BOLETO", "DANFE_LOGO_EM_CIMA",
        "DANFE_LOGO_ESTENDIDA", "LOGOMARCA", "QTD_COPIAS_NFE", "UTILIZA_MULTIPLO_CODIGO_BARRA", "TIPO_LOTE",
        "JURO_ATRAZO_MENSAL", "ENDERECO_SALVAR_XML_NFE", "OBSERVACAO_NFE", "DANFE_TAMANHO_FONTE",
        "DANFE_TAMANHO_FONTE_EMITENTE", "DANFE_TAMANHO_FONTE_ENDERECO", "ENVIA_EMAIL_NFE_COPIA_OCULTA",
        "DANFE_AGRUPAR_NUM_COPIAS", "REGISTRO_TRANSPORTE_RODOVIARIO", "DANFE_TAMANHO_CODIGO_PRODUTO",
        "CNPJ_CONTABILIDADE", "ADICIONAR_AUTXML", "GERAR_FINANCEIRO_AUTORIZA_NOTA", "CERTIFICADO_TIPO_LIB",
        "CERTIFICADO_DIGITAL", "CERTIFICADO_SENHA", "CERTIFICADO_NOME_ARQUIVO", "CERTIFICADO_NUMERO_SERIE",
        "AMBIENTE_CTE", "OPCAO_IMPRESSAO_CTE", "USA_DEST_TOMADOR_CTE", "AMBIENTE_MDFE",
        "SERIE_CONHECIMENTO_TRANSPORTE", "GERA_PIS_COFINS_INF_ADICIONAL", "INCLUIR_CNPJ_CONTABILIDADE_XML",
        "NFE_TIPO_IMPRESSAO_UNIDADE", "TIMEOUT_NFE", "TIMEOUT_CTE", "TIMEOUT_MDFE", "MOVIMENTAR_EST_AUTORIZA_NOTA",
        "UTILIZA_CODIGO_BARRA_PROD_NF"};
    ASSERT_EQ(esperadas.size(), 95);
    EXPECT_EQ(nomesColunasTabela(banco, QStringLiteral("VIEW_EMPRESA")), esperadas);
    for (const auto& c : parsis::Colunas)
        EXPECT_EQ(c.viewEmpresa, esperadas.contains(nome(c.nome))) << c.nome;
}

// ---------------------------------------------------------------------------
// A fresh database has every table these parts need

TEST(ParsisEsquema, FreshDatabaseHasTheTablesKeysAndIndexes)
{
    const db::Database banco = testsupport::openEmbedded();
    const QStringList tabelas = banco.tables();
    const std::map<QString, QStringList> chaves = {
        {"PARSIS", {"EMPRESA"}},
        {"USUARIO_SISTEMA", {"EMPRESA", "CADASTRO"}},
        {"MODULO_SISTEMA", {"CADASTRO"}},
        {"TELA_SISTEMA", {"CADASTRO"}},
        {"PRIVILEGIO", {"EMPRESA", "USUARIO", "MODULO", "TELA"}},
        {"REGISTRO_TELA_FAVORITO", {"EMPRESA", "USUARIO", "TELA"}},
        {"PARAMETRO_SISTEMA", {"CADASTRO"}},
        {"SOFTWARE_HOUSE", {"CADASTRO"}},
        {"CIDADE", {"CADASTRO"}},
        {"DEPARTAMENTO", {"EMPRESA", "CADASTRO"}},
        {"FCI", {"EMPRESA", "NUMERO"}},
        {"NOTA", {"EMPRESA", "SERIE", "NUMERO"}},
        {"IT_NOTA", {"EMPRESA", "SERIE", "NUMERO", "SEQ"}},
        {"CONTROLE_INTERNO", {"EMPRESA", "NUMERO"}},
        {"IT_CONTROLE_INTERNO", {"EMPRESA", "NUMERO", "SEQ"}},
        {"PEDIDO_VENDA", {"EMPRESA", "NUMERO"}},
        {"IT_PEDIDO_VENDA", {"EMPRESA", "NUMERO", "SEQ"}},
        {"ORCAMENTO", {"EMPRESA", "NUMERO"}},
        {"IT_ORCAMENTO", {"EMPRESA", "NUMERO", "SEQ"}},
        {"IT_ORDEM_PRODUCAO", {"EMPRESA", "NUMERO", "SEQ"}},
        {"ENTRADA", {"EMPRESA", "NUMERO"}},
        {"IT_ENTRADA", {"EMPRESA", "NUMERO", "SEQ"}},
        {"IT_REQUISICAO_MATERIAL", {"EMPRESA", "NUMERO", "SEQ"}},
        {"REQUISICAO_MATERIAL_CLIENTE", {"EMPRESA", "NUMERO"}},
        {"IT_REQUISICAO_MATERIAL_CLIENTE", {"EMPRESA", "NUMERO", "SEQ"}},
        {"PEDIDO_COMPRA", {"EMPRESA", "NUMERO"}},
        {"IT_PEDIDO_COMPRA", {"EMPRESA", "NUMERO", "SEQ"}},
        {"COTACAO", {"EMPRESA", "NUMERO"}},
        {"IT_COTACAO", {"EMPRESA", "NUMERO", "SEQ"}},
        {"RECEBER", {"EMPRESA", "DOCUMENTO", "CLIENTE", "NUMERO", "SERIE", "SEQ"}},
        {"ADIANTAMENTO_RECEBIMENTO", {"EMPRESA", "NUMERO"}},
        {"DUPLICATA", {}},
        {"EBCT", {"EMPRESA", "NUMERO"}},
        {"CHEQUE_RECEBIDO", {"EMPRESA", "NUMERO"}},
        {"CHEQUE_EMITIDO", {"EMPRESA", "NUMERO"}},
        {"PAGAR", {"EMPRESA", "DOCUMENTO", "FORNECEDOR", "NUMERO", "SERIE", "SEQ"}},
        {"ADIANTAMENTO_PAGAMENTO", {"EMPRESA", "NUMERO"}},
        {"REPRESENTANTE_VENDA", {"EMPRESA", "CADASTRO"}},
    };
    for (const auto& [tabela, chave] : chaves) {
        EXPECT_TRUE(tabelas.contains(tabela)) << tabela.toStdString();
        EXPECT_EQ(banco.primaryKey(tabela), chave) << tabela.toStdString();
    }
    EXPECT_TRUE(banco.views().contains(QStringLiteral("VIEW_EMPRESA")));
}

TEST(ParsisEsquema, MovementTablesHaveTheColumnThatNamesTheMasterRecord)
{
    const db::Database banco = testsupport::openEmbedded();
    const std::map<QString, QStringList> porColuna = {
        {"PRODUTO", {"IT_NOTA", "IT_CONTROLE_INTERNO", "IT_PEDIDO_VENDA", "IT_ORCAMENTO", "IT_ORDEM_PRODUCAO"}},
        {"MATERIA_PRIMA", {"IT_ENTRADA", "IT_REQUISICAO_MATERIAL", "IT_PEDIDO_COMPRA", "IT_COTACAO",
                           "IT_REQUISICAO_MATERIAL_CLIENTE"}},
        {"CLIENTE", {"RECEBER", "NOTA", "CONTROLE_INTERNO", "PEDIDO_VENDA", "ORCAMENTO",
                     "REQUISICAO_MATERIAL_CLIENTE", "ADIANTAMENTO_RECEBIMENTO", "DUPLICATA", "EBCT",
                     "CHEQUE_RECEBIDO"}},
        {"FORNECEDOR", {"PAGAR", "ENTRADA", "PEDIDO_COMPRA", "COTACAO", "REPRESENTANTE_VENDA",
                        "ADIANTAMENTO_PAGAMENTO", "CHEQUE_EMITIDO", "CHEQUE_RECEBIDO"}},
    };
    for (const auto& [coluna, tabelas] : porColuna) {
        for (const auto& tabela : tabelas) {
            const QStringList colunas = nomesColunasTabela(banco, tabela);
            EXPECT_TRUE(colunas.contains(QStringLiteral("EMPRESA"))) << tabela.toStdString();
            EXPECT_TRUE(colunas.contains(coluna)) << tabela.toStdString() << "." << coluna.toStdString();
        }
    }
}

TEST(ParsisEsquema, LookupIndexesCoverTheColumnsTheLookupsOrderBy)
{
    const db::Database banco = testsupport::openEmbedded();
    const struct {
        const char* tabela;
        const char* indice;
        QStringList segmentos;
    } casos[] = {
        {"USUARIO_SISTEMA", "IDXNOME_USUARIO", {"LOGIN"}},
        {"TELA_SISTEMA", "IDXDESCRICAO_TELA", {"DESCRICAO"}},
        {"MODULO_SISTEMA", "IDXDESCRICAO_MODULO", {"DESCRICAO"}},
        {"DEPARTAMENTO", "IDXDESCRICAO_DEPARTAMENTO", {"DESCRICAO"}},
        {"CIDADE", "IDXNOME_CIDADE", {"NOME", "CADASTRO"}},
    };
    for (const auto& caso : casos) {
        bool achou = false;
        for (const auto& i : banco.indexes(QString::fromLatin1(caso.tabela))) {
            if (i.name == QLatin1String(caso.indice)) {
                achou = true;
                EXPECT_EQ(i.segments, caso.segmentos) << caso.indice;
            }
        }
        EXPECT_TRUE(achou) << caso.indice;
    }
}

TEST(ParsisEsquema, AccessTablesHoldWhatTheLoginAndRegistryStore)
{
    const db::Database banco = testsupport::openEmbedded();
    std::map<QString, db::ColumnInfo> usuario;
    for (const auto& c : banco.columns(QStringLiteral("USUARIO_SISTEMA")))
        usuario[c.name] = c;
    // The user record loads only when all of these exist.
    for (const char* c : {"CONS_ESTOQUE_MINIMO_MATERIAL", "FONE", "USA_MENU_ACESSO_FAVORITO",
                          "ADMINISTRADOR_SISTEMA", "UTILIZA_ASSINATURA_EMAIL", "RESPONSAVEL_FCI",
                          "MATA_PROCESSO_OUTLOOK", "USA_EMAIL_OUTLOOK", "RESP_LIBERACAO_PEDIDO_COMPRA",
                          "LARGURA_PAINEL_FAVORITOS", "EMAIL_PORTA_SAIDA", "EMAIL_SERVIDOR_SAIDA",
                          "EMAIL_SENHA", "EMAIL_REQUER_AUTENTICACAO", "EMAIL_UTILIZAR_CRIPTOGRAFIA",
                          "EMAIL_TIPO_CRIPTOGRAFIA", "CONTROLA_EXAME_FUNCIONARIO"})
        EXPECT_EQ(usuario.count(QString::fromLatin1(c)), 1u) << c;
    // A salted hash does not fit the 30 characters of the old password column.
    EXPECT_GE(usuario[QStringLiteral("SENHA")].size, 120);

    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                   "VALUES (:CADASTRO, :DESCRICAO, :NAME_FORM, 1)"));
    const QString formulario = QStringLiteral("frm") + QString(59, QLatin1Char('x'));
    q.setInt(QStringLiteral("CADASTRO"), 990001);
    q.setString(QStringLiteral("DESCRICAO"), QStringLiteral("TELA DE NOME LONGO"));
    q.setString(QStringLiteral("NAME_FORM"), formulario);
    EXPECT_NO_THROW(q.execute());
    db::Query ler(tr, QStringLiteral("SELECT CADASTRO FROM TELA_SISTEMA WHERE NAME_FORM = :NAME_FORM"));
    ler.setString(QStringLiteral("NAME_FORM"), formulario);
    ler.open();
    ASSERT_FALSE(ler.isEmpty());
    EXPECT_EQ(ler.field(QStringLiteral("CADASTRO")).asInt(), 990001);
    tr.rollback();
}

// ---------------------------------------------------------------------------
// Rows of PARSIS through the database: defaults, view, typed load

class ParsisBanco : public testsupport::DatabaseTest {};

TEST_P(ParsisBanco, NewCompanyRowGetsTheNotNullFlagsButRefusesAnExplicitNull)
{
    const db::Database banco = open();
    const int empresa = testsupport::novaEmpresa();
    db::Transaction tr(banco);
    db::Query ins(tr, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:EMPRESA, :INSTITUICAO)"));
    ins.setInt(QStringLiteral("EMPRESA"), empresa);
    ins.setString(QStringLiteral("INSTITUICAO"), QStringLiteral("EMPRESA NOVA"));
    ins.execute();
    db::Query sel(tr, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    sel.setInt(QStringLiteral("EMPRESA"), empresa);
    sel.open();
    ASSERT_EQ(sel.recordCount(), 1);
    EXPECT_EQ(sel.field(QStringLiteral("INATIVO")).asString(), QStringLiteral("1"));
    EXPECT_EQ(sel.field(QStringLiteral("GERA_CODIGO_BARRA")).asString(), QStringLiteral("1"));
    EXPECT_TRUE(sel.field(QStringLiteral("UTILIZA_NFE")).isNull());

    db::Query nulo(tr, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INATIVO) VALUES (:EMPRESA, :INATIVO)"));
    nulo.setInt(QStringLiteral("EMPRESA"), testsupport::novaEmpresa());
    nulo.setNull(QStringLiteral("INATIVO"));
    try {
        nulo.execute();
        ADD_FAILURE() << "a company row without INATIVO was stored";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isNotNull()) << e.what();
    }
    tr.rollback();
}

TEST_P(ParsisBanco, ViewEmpresaAnswersForACompanyRow)
{
    const db::Database banco = open();
    db::Transaction tr(banco);
    db::Query cidade(tr, QStringLiteral("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE) "
                                        "VALUES (9904205, 'FLORIANÓPOLIS', 'SC', 42)"));
    cidade.execute();
    db::Query ins(tr, QStringLiteral(
        "INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CODIGO_CIDADE, TIPO_IMPRESSAO_DANFE, TIMEOUT_NFE, "
        "AMBIENTE_NFE, NFE_FTP_SENHA) VALUES (:EMPRESA, :INSTITUICAO, :CODIGO_CIDADE, :DANFE, 5000, "
        ":AMBIENTE, 'x')"));
    const struct {
        int empresa;
        QVariant cidade;
        QVariant danfe;
        QVariant ibge;
        const char* orientacao;
    } casos[] = {
        {7101, 9904205, QStringLiteral("2"), 42, "Paisagem"},
        {7102, 9904205, QStringLiteral("1"), 42, "Retrato"},
        {7103, QVariant(), QStringLiteral("Retrato"), QVariant(), "Retrato"},
        {7104, 123, QVariant(), QVariant(), "Retrato"},
    };
    for (const auto& c : casos) {
        ins.setInt(QStringLiteral("EMPRESA"), c.empresa);
        ins.setString(QStringLiteral("INSTITUICAO"), QStringLiteral("INDÚSTRIA %1").arg(c.empresa));
        ins.setValue(QStringLiteral("CODIGO_CIDADE"), c.cidade);
        ins.setValue(QStringLiteral("DANFE"), c.danfe);
        ins.setString(QStringLiteral("AMBIENTE"), QStringLiteral("Homologação"));
        ins.execute();
    }
    db::Query v(tr, QStringLiteral("SELECT * FROM VIEW_EMPRESA WHERE EMPRESA = :EMPRESA"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa);
        v.close();
        v.setInt(QStringLiteral("EMPRESA"), c.empresa);
        v.open();
        ASSERT_EQ(v.recordCount(), 1);
        EXPECT_EQ(v.field(QStringLiteral("INSTITUICAO")).asString(), QStringLiteral("INDÚSTRIA %1").arg(c.empresa));
        EXPECT_EQ(v.field(QStringLiteral("TIPO_IMPRESSAO_DANFE")).asString(), QString::fromLatin1(c.orientacao));
        EXPECT_EQ(v.field(QStringLiteral("NFE_FTP_PORTA")).asInt(), 21);
        EXPECT_EQ(v.field(QStringLiteral("CODIGO_ESTADO_IBGE")).isNull(), c.ibge.isNull());
        if (!c.ibge.isNull())
            EXPECT_EQ(v.field(QStringLiteral("CODIGO_ESTADO_IBGE")).asInt(), c.ibge.toInt());
        EXPECT_EQ(v.field(QStringLiteral("TIMEOUT_NFE")).asInt(), 5000);
        EXPECT_EQ(v.field(QStringLiteral("NFE_FTP_SENHA")).asString(), QStringLiteral("x"));
        // The NF-e environment the companion programs sign for; nothing outside their list.
        EXPECT_EQ(v.field(QStringLiteral("AMBIENTE_NFE")).asString(), QStringLiteral("Homologação"));
        EXPECT_FALSE(v.hasField(QStringLiteral("SENHA_PREVENCAO")));
    }
    tr.rollback();
}

TEST_P(ParsisBanco, LoadsTheRowOfAQueryWithTypedValues)
{
    const db::Database banco = open();
    const int empresa = testsupport::novaEmpresa();
    db::Transaction tr(banco);
    db::Query ins(tr, QStringLiteral(
        "INSERT INTO PARSIS (EMPRESA, INSTITUICAO, NOTA_SERIE, ALIQUOTA_REDUZIDA_DIFAL, REGISTRO_JUNTA_DATA, "
        "LOGOMARCA, TEXTO_ENVIO_EMAIL_NFE, UTILIZA_NFE, USA_CENTRO_CUSTO_FINANCEIRO, AMBIENTE_NFE) "
        "VALUES (:EMPRESA, :INSTITUICAO, 3, 8.8, :DATA, :LOGO, :TEXTO, '2', '1', :AMBIENTE)"));
    const QByteArray logo("BM\x00\xff\x7f\x80 fim", 10);
    ins.setInt(QStringLiteral("EMPRESA"), empresa);
    ins.setString(QStringLiteral("INSTITUICAO"), QStringLiteral("CONFECÇÕES AÇAÍ LTDA"));
    ins.setDateTime(QStringLiteral("DATA"), QDateTime(QDate(2021, 7, 14), QTime(0, 0)));
    ins.setBlob(QStringLiteral("LOGO"), logo);
    ins.setBlobText(QStringLiteral("TEXTO"), QStringLiteral("{\\rtf1 Prezado cliente, segue a NF-e nº 1}"));
    ins.setString(QStringLiteral("AMBIENTE"), QStringLiteral("Produção"));
    ins.execute();

    db::Query sel(tr, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    sel.setInt(QStringLiteral("EMPRESA"), empresa);
    sel.open();
    Parsis p;
    p.carregar(sel);
    EXPECT_TRUE(p.carregado());
    EXPECT_EQ(p.EMPRESA(), empresa);
    EXPECT_EQ(p.INSTITUICAO(), QStringLiteral("CONFECÇÕES AÇAÍ LTDA"));
    EXPECT_EQ(p.NOTA_SERIE(), 3);
    EXPECT_DOUBLE_EQ(p.ALIQUOTA_REDUZIDA_DIFAL(), 8.8);
    EXPECT_EQ(p.REGISTRO_JUNTA_DATA().date(), QDate(2021, 7, 14));
    EXPECT_EQ(p.LOGOMARCA(), logo);
    EXPECT_EQ(p.TEXTO_ENVIO_EMAIL_NFE(), QStringLiteral("{\\rtf1 Prezado cliente, segue a NF-e nº 1}"));
    EXPECT_EQ(p.AMBIENTE_NFE(), QStringLiteral("Produção"));
    EXPECT_TRUE(p.UTILIZA_NFE());
    EXPECT_FALSE(p.USA_CENTRO_CUSTO_FINANCEIRO());
    // Columns never written read as empty, zero and off.
    EXPECT_FALSE(p.GERA_SPED_FISCAL());
    EXPECT_EQ(p.TIMEOUT_NFE(), 0);
    EXPECT_EQ(p.CNPJ(), QString());
    EXPECT_FALSE(p.DATA_BACKUP().isValid());
    EXPECT_TRUE(p.isNull(Coluna::FORMA_PAGAMENTO_DINHEIRO));

    // A company without a row: every column NULL, every switch off.
    sel.close();
    sel.setInt(QStringLiteral("EMPRESA"), testsupport::novaEmpresa());
    sel.open();
    p.carregar(sel);
    EXPECT_FALSE(p.carregado());
    EXPECT_TRUE(p.isNull(Coluna::EMPRESA));
    EXPECT_FALSE(p.UTILIZA_NFE());
    EXPECT_EQ(p.INSTITUICAO(), QString());
    tr.rollback();
}

KELMARIS_ON_BOTH_ENGINES(ParsisBanco);

// ---------------------------------------------------------------------------
// Flag semantics of the current company's switches

class ParametrosEmpresa : public ::testing::Test {
protected:
    void TearDown() override { ParsisEmpresaAtual().limpar(); }
};

TEST_F(ParametrosEmpresa, OnlyExactlyTwoSwitchesOn)
{
    const struct {
        QVariant valor;
        bool ativo;
    } casos[] = {
        {QVariant(), false},
        {QString(), false},
        {QStringLiteral("1"), false},
        {QStringLiteral("2"), true},
        {QStringLiteral("S"), false},
        {QStringLiteral(" 2"), false},
        {QStringLiteral("Sim"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.isNull() ? std::string("NULL") : c.valor.toString().toStdString());
        ParsisEmpresaAtual().carregar(QVariantMap{{QStringLiteral("EMPRESA"), 1},
                                                  {QStringLiteral("UTILIZA_NFE"), c.valor}});
        EXPECT_EQ(ParametroAtivo(QStringLiteral("UTILIZA_NFE")), c.ativo);
        EXPECT_EQ(ParametroInativo(QStringLiteral("UTILIZA_NFE")), !c.ativo);
        EXPECT_EQ(ParametroAtivo(Coluna::UTILIZA_NFE), c.ativo);
        EXPECT_EQ(ParametroInativo(Coluna::UTILIZA_NFE), !c.ativo);
        EXPECT_EQ(ParsisEmpresaAtual().UTILIZA_NFE(), c.ativo);
    }
}

TEST_F(ParametrosEmpresa, ColumnNamesAreCaseInsensitiveAndUnknownNamesAreRefused)
{
    ParsisEmpresaAtual().carregar(QVariantMap{{QStringLiteral("usa_centro_custo_financeiro"), QStringLiteral("2")}});
    EXPECT_TRUE(ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO")));
    EXPECT_TRUE(ParametroAtivo(QStringLiteral("Usa_Centro_Custo_Financeiro")));
    EXPECT_THROW(ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRA")), std::out_of_range);
    EXPECT_THROW(ParametroInativo(QString()), std::out_of_range);
    EXPECT_FALSE(parsis::colunaPorNome(QStringLiteral("LOG_SISTEMA")).has_value());
}

TEST_F(ParametrosEmpresa, NoCompanyLoadedMeansEverySwitchOff)
{
    ParsisEmpresaAtual().limpar();
    for (const auto& c : parsis::Colunas)
        if (c.tipo == TipoColuna::Flag)
            EXPECT_TRUE(ParametroInativo(nome(c.nome))) << nome(c.nome).toStdString();
}

} // namespace
