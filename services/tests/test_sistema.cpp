#include "services/erros.h"
#include "services/globais.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <atomic>
#include <thread>

using testsupport::DatabaseTest;
using testsupport::ScriptedDialogs;

namespace {

class Sistema : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        PrimeiraEsperaRegistroMs = 20;
    }
    void executar(const QString& sql)
    {
        db::Transaction tr(dm->Interbase);
        db::Query q(tr, sql);
        q.setParamCheck(false);
        q.execute();
        tr.commit();
    }
    // What other connections committed becomes visible to the general transaction.
    void renovarGeral()
    {
        if (dm->trgeral->isActive())
            dm->trgeral->commit();
    }
    void criarTabela(const QString& nome, const QString& colunas)
    {
        if (!TabelaExiste(nome))
            executar(QStringLiteral("CREATE TABLE %1 (%2)").arg(nome, colunas));
        renovarGeral();
    }
    QString ler(const QString& sql)
    {
        db::Transaction tr(dm->Interbase);
        db::Query q(tr, sql);
        q.open();
        return q.isEmpty() ? QString() : q.field(0).asString();
    }
    int contarLog(int usuario)
    {
        db::Transaction tr(dm->Interbase);
        db::Query q(tr, "SELECT COUNT(*) N, MAX(NUMERO) M FROM LOG_SISTEMA WHERE EMPRESA = :E AND USUARIO = :U");
        q.setInt("E", EmpresaAtual);
        q.setInt("U", usuario);
        q.open();
        return q.field("N").asInt();
    }
};

} // namespace

TEST_P(Sistema, LogNumbersRunPerCompanyAndUser)
{
    GravarLogSistema(1, 7, "Departamento ( 1 )", "Inclusão", "");
    GravarLogSistema(1, 7, "Departamento ( 1 )", "Alteração", "");
    GravarLogSistema(2, 7, "Departamento ( 2 )", "Exclusão", "obs");
    const int empresa = EmpresaAtual;
    EmpresaAtual = proximaEmpresa();
    GravarLogSistema(1, 7, "Outra empresa", "Inclusão", "");

    db::Transaction tr(dm->Interbase);
    db::Query q(tr, "SELECT EMPRESA, USUARIO, NUMERO, TELA_SISTEMA, REFERENCIA, OBSERVACAO, STATUS, DATA "
                    "FROM LOG_SISTEMA WHERE EMPRESA IN (:A, :B) ORDER BY EMPRESA, USUARIO, NUMERO");
    q.setInt("A", empresa);
    q.setInt("B", EmpresaAtual);
    q.open();
    struct Linha {
        int empresa, usuario;
        const char* status;
    };
    const Linha esperado[] = {{empresa, 1, "Inclusão"},
                              {empresa, 1, "Alteração"},
                              {empresa, 2, "Exclusão"},
                              {EmpresaAtual, 1, "Inclusão"}};
    ASSERT_EQ(q.recordCount(), 4);
    // Each company and user counts its own rows from 1.
    QList<int> numeros;
    for (const Linha& l : esperado) {
        EXPECT_EQ(q.field("EMPRESA").asInt(), l.empresa);
        EXPECT_EQ(q.field("USUARIO").asInt(), l.usuario);
        numeros << q.field("NUMERO").asInt();
        EXPECT_EQ(q.field("STATUS").asString(), QString::fromUtf8(l.status));
        EXPECT_EQ(q.field("TELA_SISTEMA").asInt(), 7);
        EXPECT_LT(q.field("DATA").asDateTime().secsTo(QDateTime::currentDateTime()), 120);
        q.next();
    }
    EXPECT_EQ(numeros, QList<int>({1, 2, 1, 1}));
    q.first();
    q.next();
    q.next();
    EXPECT_EQ(q.field("OBSERVACAO").asString(), QString("obs"));
}

TEST_P(Sistema, TwoStationsLoggingAtOnceBothKeepTheirRows)
{
    // Both stations log as the same user at the same moment: numbers collide
    // and are drawn again, and no row is lost.
    Tdm outra(open());
    constexpr int porEstacao = 15;
    auto gravar = [&](Tdm* m, const char* quem) {
        for (int i = 0; i < porEstacao; ++i)
            GravarLogSistema(*m, 3, 1, QStringLiteral("%1 %2").arg(quem).arg(i), "Inclusão", "");
    };
    std::thread a(gravar, modulo.get(), "A");
    std::thread b(gravar, &outra, "B");
    a.join();
    b.join();
    EXPECT_EQ(contarLog(3), 2 * porEstacao);
}

TEST_P(Sistema, ANumberHeldByAnotherStationNeverBlocksTheRowAndOnlyAnUnreachableDatabaseUsesTheErrorLog)
{
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    const QString log = QDir(pasta.path()).filePath("erros.log");
    GravarLogSistema(5, 1, "Primeiro", "Inclusão", "");
    // Station B has drawn the next number for the same user and holds its row
    // uncommitted, past the waiting deadline.
    db::Database b = open();
    db::Transaction trB(b, db::readCommittedNoWait());
    db::Query segura(trB, "INSERT INTO LOG_SISTEMA (EMPRESA, USUARIO, NUMERO, STATUS) "
                          "VALUES (:E, 5, 2, 'Inclusão')");
    segura.setInt("E", EmpresaAtual);
    segura.execute();
    ScriptedDialogs d;
    QElapsedTimer relogio;
    relogio.start();
    GravarLogSistema(5, 1, "Segundo", "Inclusão", "");
    EXPECT_LT(relogio.elapsed(), 5000);
    trB.rollback();
    EXPECT_EQ(contarLog(5), 2);
    EXPECT_EQ(ler(QStringLiteral("SELECT NUMERO FROM LOG_SISTEMA WHERE EMPRESA = %1 AND USUARIO = 5 AND "
                                 "REFERENCIA = 'Segundo'").arg(EmpresaAtual)),
              "3");
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_TRUE(d.shown().empty());

    // Any other refusal is told in Portuguese, not logged: here a row a trigger empties the number of.
    executar("CREATE OR ALTER TRIGGER TESTE_RECUSA_LOG FOR LOG_SISTEMA BEFORE INSERT AS BEGIN "
             "IF (NEW.REFERENCIA = 'RECUSADO') THEN NEW.NUMERO = NULL; END");
    d.answerOk();
    GravarLogSistema(5, 1, "RECUSADO", "Inclusão", "");
    executar("DROP TRIGGER TESTE_RECUSA_LOG");
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O histórico do sistema não foi gravado (RECUSADO)."))) 
        << d.lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_EQ(contarLog(5), 2);

    // Out of reach: the row goes to erros.log.
    dm->Interbase.detach();
    GravarLogSistema(5, 1, "Sem banco", "Inclusão", "");
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(f.readAll()).contains("Sem banco"));
    PastaServidor.clear();
}

TEST_P(Sistema, RowsNumberedEarlierAreFollowedFromTheUsersHighest)
{
    // Rows an earlier version numbered far ahead: the user's next rows follow the highest.
    for (int n : {1, 2, 907})
        executar(QStringLiteral("INSERT INTO LOG_SISTEMA (EMPRESA, USUARIO, NUMERO, STATUS) VALUES (%1, 6, %2, "
                                "'Inclusão')")
                     .arg(EmpresaAtual)
                     .arg(n));
    ScriptedDialogs d;
    GravarLogSistema(6, 1, "Depois", "Inclusão", "");
    GravarLogSistema(6, 1, "Depois de novo", "Inclusão", "");
    EXPECT_TRUE(d.shown().empty());
    EXPECT_EQ(ler(QStringLiteral("SELECT LIST(NUMERO, ',') FROM (SELECT NUMERO FROM LOG_SISTEMA WHERE EMPRESA = %1 "
                                 "AND USUARIO = 6 ORDER BY NUMERO)")
                      .arg(EmpresaAtual)),
              "1,2,907,908,909");
}

TEST_P(Sistema, LongTextsAreCutToTheirColumns)
{
    const QString referencia = QStringLiteral("Cliente ") + QString(300, QChar(u'ã'));
    GravarLogSistema(4, 1, referencia, QStringLiteral("Alteração de um status longo demais"), QString(5000, 'o'));
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, "SELECT REFERENCIA, OBSERVACAO, STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E AND USUARIO = 4");
    q.setInt("E", EmpresaAtual);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field("REFERENCIA").asString(), referencia.left(250));
    EXPECT_EQ(q.field("OBSERVACAO").asString().size(), 4000);
    EXPECT_EQ(q.field("STATUS").asString(), QString("Alteração de um stat"));
    // A column the catalogue does not know leaves the text whole.
    EXPECT_EQ(AjustarAoTamanhoColuna(tr, "LOG_SISTEMA", "NAO_EXISTE", referencia), referencia);
}

TEST_P(Sistema, ServerClockText)
{
    static const QRegularExpression formato(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(formato.match(DataHoraServidor()).hasMatch()) << DataHoraServidor().toStdString();
}

TEST_P(Sistema, NextNumber)
{
    criarTabela("TESTE_NUMERO", "EMPRESA INTEGER, NUMERO INTEGER, CADASTRO INTEGER");
    criarTabela("TESTE_CADASTRO", "CADASTRO INTEGER");
    criarTabela("TESTE_SEM_CHAVE", "NOME VARCHAR(10)");
    EXPECT_EQ(ProximoNumero("TESTE_NUMERO"), 1);
    executar(QStringLiteral("INSERT INTO TESTE_NUMERO VALUES (%1, 4, 90)").arg(EmpresaAtual));
    executar(QStringLiteral("INSERT INTO TESTE_NUMERO VALUES (%1, 50, 1)").arg(EmpresaAtual + 1));
    renovarGeral();
    // Counts NUMERO, within the company.
    EXPECT_EQ(ProximoNumero("TESTE_NUMERO"), 5);
    const int antes = ProximoNumero("teste_cadastro");
    executar(QStringLiteral("INSERT INTO TESTE_CADASTRO VALUES (%1)").arg(antes + 10));
    renovarGeral();
    EXPECT_EQ(ProximoNumero("TESTE_CADASTRO"), antes + 11);
    EXPECT_THROW(ProximoNumero("TESTE_SEM_CHAVE"), db::Error);
}

TEST_P(Sistema, RecordInUseByMovements)
{
    executar(QStringLiteral("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO) VALUES (%1, 1, 1, 77)")
                 .arg(EmpresaAtual));
    executar(QStringLiteral("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, FORNECEDOR) VALUES (%1, 1, 55)")
                 .arg(EmpresaAtual));
    renovarGeral();
    EXPECT_TRUE(VerificarRegistroMovimentado(EmpresaAtual, 77, "Produto"));
    EXPECT_FALSE(VerificarRegistroMovimentado(EmpresaAtual, 77, "produto"));
    EXPECT_FALSE(VerificarRegistroMovimentado(EmpresaAtual, 78, "Produto"));
    EXPECT_FALSE(VerificarRegistroMovimentado(EmpresaAtual + 1, 77, "Produto"));
    EXPECT_TRUE(VerificarRegistroMovimentado(EmpresaAtual, 55, "Fornecedor"));
    EXPECT_FALSE(VerificarRegistroMovimentado(EmpresaAtual, 55, "Cliente"));
    EXPECT_FALSE(VerificarRegistroMovimentado(EmpresaAtual, 77, "Material"));
    EXPECT_TRUE(ExisteReferencia(EmpresaAtual, 77, "PRODUTO", "IT_PEDIDO_VENDA"));
}

TEST_P(Sistema, CatalogueQueries)
{
    criarTabela("TESTE_CATALOGO",
                "ID INTEGER NOT NULL, SIGLA CHAR(2), NOME VARCHAR(40), VALOR DOUBLE PRECISION, "
                "TEXTO BLOB SUB_TYPE 1, DIA DATE, MOMENTO TIMESTAMP, GRANDE BIGINT, "
                "CONSTRAINT PK_TESTE_CATALOGO PRIMARY KEY (ID)");
    if (!VerificarIndiceExiste("TESTE_CATALOGO", "IDXNOME_TESTE_CATALOGO"))
        executar("CREATE INDEX IDXNOME_TESTE_CATALOGO ON TESTE_CATALOGO (NOME)");
    renovarGeral();
    struct Caso {
        const char* coluna;
        const char* tipo;
        int tamanho;
    };
    const Caso casos[] = {{"SIGLA", "TEXT", 2},   {"NOME", "String", 40},   {"ID", "Integer", 4},
                          {"VALOR", "Double Precision", 8}, {"TEXTO", "Blob", 8}, {"DIA", "Date", 4},
                          {"MOMENTO", "TIMESTAMP", 8},      {"GRANDE", "INT64", 8}};
    for (const Caso& c : casos) {
        EXPECT_EQ(ObterTipoCampo("teste_catalogo", c.coluna), QString(c.tipo)) << c.coluna;
        EXPECT_EQ(ObterTamanhoCampo("TESTE_CATALOGO", c.coluna), c.tamanho) << c.coluna;
        EXPECT_TRUE(CampoExiste("teste_catalogo", QString(c.coluna).toLower())) << c.coluna;
    }
    EXPECT_FALSE(CampoExiste("TESTE_CATALOGO", "NAO_EXISTE"));
    EXPECT_TRUE(TabelaExiste("TESTE_CATALOGO"));
    EXPECT_FALSE(TabelaExiste("NAO_EXISTE"));
    EXPECT_TRUE(VerificarViewExiste("VIEW_EMPRESA"));
    EXPECT_FALSE(VerificarViewExiste("VIEW_NAO_EXISTE"));
    EXPECT_FALSE(VerificarTriggerExiste("TRIGGER_NAO_EXISTE"));
    EXPECT_TRUE(VerificarIndiceExiste("teste_catalogo", "idxnome_teste_catalogo"));
    // As stored in the catalogue: the name padded to the column's width.
    EXPECT_EQ(ObterNomeChavePrimaria("teste_catalogo").trimmed(), QString("PK_TESTE_CATALOGO"));
    EXPECT_EQ(ChavePrimariaTabela("TESTE_CATALOGO"), QString("PK_TESTE_CATALOGO"));
    EXPECT_EQ(ObterNomeChavePrimaria("NAO_EXISTE"), QString());
    // A name with a quote is only a value: it finds nothing and breaks nothing.
    EXPECT_FALSE(TabelaExiste("X' OR '1'='1"));
    EXPECT_FALSE(CampoExiste("TESTE_CATALOGO", "NOME' OR '1'='1"));
}

TEST_P(Sistema, DatabaseErrorsTranslatedByKind)
{
    criarTabela("TESTE_PAI", "ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10) NOT NULL");
    criarTabela("TESTE_FILHO", "ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER REFERENCES TESTE_PAI(ID)");
    executar("DELETE FROM TESTE_FILHO");
    executar("DELETE FROM TESTE_PAI");
    executar("INSERT INTO TESTE_PAI VALUES (1, 'um')");
    executar("INSERT INTO TESTE_FILHO VALUES (1, 1)");

    auto traduzir = [&](const QString& sql) -> TraducaoErro {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        db::Query q(tr, sql);
        try {
            q.execute();
        } catch (const db::Error& e) {
            return TraduzirExcecao(e);
        }
        ADD_FAILURE() << "no error for " << sql.toStdString();
        return {};
    };
    EXPECT_EQ(traduzir("INSERT INTO TESTE_PAI VALUES (1, 'dois')").mensagem,
              QString("Registros duplicados. O registro já foi cadastrado anteriormente"));
    EXPECT_EQ(traduzir("INSERT INTO TESTE_PAI VALUES (2, NULL)").mensagem,
              QString("Campo << NOME >> obrigatório. Preencha o campo para poder salvar o registro."));
    EXPECT_EQ(traduzir("DELETE FROM TESTE_PAI WHERE ID = 1").mensagem,
              QString("Registro com referência a outro(s) registro(s). Não é possível excluí-lo ou modificá-lo..."));
    EXPECT_EQ(traduzir("INSERT INTO TESTE_PAI VALUES (3, 'longo demais para dez')").mensagem,
              QString("Valor do campo inválido. Preencha um valor válido para o campo"));

    // A row held by another station.
    db::Transaction segura(dm->Interbase, ParametrosTransacaoTela());
    db::Query trava(segura, "UPDATE TESTE_PAI SET NOME = 'outro' WHERE ID = 1");
    trava.execute();
    Tdm outra(open());
    {
        db::Transaction tr(outra.Interbase, ParametrosTransacaoTela());
        db::Query q(tr, "UPDATE TESTE_PAI SET NOME = 'meu' WHERE ID = 1");
        try {
            q.execute();
            ADD_FAILURE() << "no lock conflict";
        } catch (const db::Error& e) {
            EXPECT_EQ(TraduzirExcecao(e).mensagem,
                      QString("O registro está sendo utilizado por outro usuário na rede. Aguarde liberação do "
                              "registro..."));
        }
    }
    segura.rollback();

    // A row changed by another station since it was read: the message as it
    // stands, not an "ERRO: " text.
    const TraducaoErro alterado = TraduzirExcecao(db::Error::recordChanged());
    EXPECT_TRUE(alterado.mostrar);
    EXPECT_EQ(alterado.mensagem,
              QString("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    EXPECT_EQ(alterado.acao, AcaoErro::Nenhuma);
}

TEST(SistemaRede, UnreachableServerIsANetworkFailure)
{
    db::Database banco;
    try {
        banco.attach("127.0.0.1/1:/nao/existe/DADOS.FDB", testsupport::serverCredentials());
        ADD_FAILURE() << "attached to a closed port";
    } catch (const db::Error& e) {
        const TraducaoErro t = TraduzirExcecao(e);
        EXPECT_EQ(t.acao, AcaoErro::DesconectarEncerrar);
        EXPECT_TRUE(t.mensagem.startsWith("O Sistema detectou problemas na rede.")) << t.mensagem.toStdString();
    }
}

KELMARIS_ON_BOTH_ENGINES(Sistema);
