#pragma once
// The data module of a test station: a connection of the test's engine, the
// global `dm` pointing at it, and a company of the test's own (drawn from the
// shared allocator), so rows of other tests never count.
#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/senhas.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "tests/support/test_database.h"

#include <QVariantMap>
#include <memory>

// A second station: its own connection and data module; what it does runs
// with the program's data module pointing at it.
class EstacaoComModulo {
public:
    explicit EstacaoComModulo(const db::Database& banco) : modulo_(banco) {}
    template <class F> void agir(F&& f)
    {
        Tdm* propria = dm;
        dm = &modulo_;
        try {
            f();
        } catch (...) {
            dm = propria;
            throw;
        }
        dm = propria;
    }

private:
    Tdm modulo_;
};

class TesteComModulo : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        ReiniciarGlobaisImpressao();
        // The full gauge is shown for a second to the user; nobody watches a test.
        EsperaFechamentoBarraProgressoMs = 0;
        banco = open();
        modulo = std::make_unique<Tdm>(banco);
        dm = modulo.get();
        EmpresaAtual = proximaEmpresa();
        ParsisEmpresaAtual().limpar();
    }
    void TearDown() override
    {
        dm = nullptr;
        modulo.reset();
        esquecerTelasRegistradas();
        outra_ = db::Database();
        ParsisEmpresaAtual().limpar();
        ReiniciarGlobais();
        ReiniciarGlobaisImpressao();
        EsperaFechamentoBarraProgressoMs = EsperaFechamentoBarraProgressoPadrao;
    }
    // Committed on a connection of its own, as another station would; the
    // general transaction then starts again to see it.
    void executar(const QString& sql, const QVariantMap& parametros = {})
    {
        db::Database& outra = outraEstacao();
        if (lote_) {
            db::Query q(*lote_, sql);
            for (auto it = parametros.begin(); it != parametros.end(); ++it)
                q.setValue(it.key(), it.value());
            q.execute();
            return;
        }
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.execute();
        tr.commit();
        if (dm->trgeral->isActive())
            dm->trgeral->commit();
    }
    // One row of `tabela` through executar(), each value bound to its
    // column; `outros` adds columns or takes the place of those given.
    void inserirLinha(const QString& tabela, QVariantMap valores, const QVariantMap& outros = {})
    {
        for (auto it = outros.begin(); it != outros.end(); ++it)
            valores.insert(it.key(), it.value());
        const QStringList colunas = valores.keys();
        executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                     .arg(tabela, colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :"))),
                 valores);
    }
    // The same, in the test's company.
    void inserirNaEmpresa(const QString& tabela, const QVariantMap& valores)
    {
        inserirLinha(tabela, valores, {{QStringLiteral("EMPRESA"), EmpresaAtual}});
    }
    // Runs what is given, its executar() statements in one transaction of
    // the other station, committed at its end: a fixture of a thousand rows
    // then costs one commit, not a thousand. Nothing of it is seen before.
    template <typename F>
    void executarEmLote(F&& passos)
    {
        db::Transaction tr(outraEstacao());
        lote_ = &tr;
        try {
            passos();
        } catch (...) {
            lote_ = nullptr;
            throw;
        }
        lote_ = nullptr;
        tr.commit();
        if (dm->trgeral->isActive())
            dm->trgeral->commit();
    }
    // One value as another station reads it: "<nenhum>" when there is no
    // row, "<null>" for NULL.
    QString ler(const QString& sql, const QVariantMap& parametros = {})
    {
        db::Database& outra = outraEstacao();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        if (q.isEmpty())
            return QStringLiteral("<nenhum>");
        return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
    }
    // Gives the logged user of the test the right to open these screens in
    // the test's company, registering each screen first when it is not yet.
    // Returns the screen codes, in the order given.
    QList<int> concederAcesso(const QStringList& formularios)
    {
        // A transaction of its own on the test's connection: the rights are
        // committed apart from the module's transactions all the same, and a
        // test that needs no other station attaches none.
        db::Database& outra = banco;
        // One transaction and one prepared statement of each kind for all the
        // screens: a test may grant every screen of the program in its set-up.
        // Another test process may register some of these screens (or others)
        // at the same time: then everything is read again and retried.
        for (int tentativa = 0;; ++tentativa) {
            QList<int> codigos, inseridos;
            db::Transaction tr(outra);
            db::Query busca(tr, "SELECT FIRST 1 CADASTRO, MODULO FROM TELA_SISTEMA WHERE NAME_FORM = :F "
                                "ORDER BY CADASTRO");
            // The highest code is read once: a MAX over the ascending key
            // reads the whole table, and this transaction's snapshot only
            // grows by what it inserts itself.
            db::Query maior(tr, "SELECT COALESCE(MAX(CADASTRO), 0) FROM TELA_SISTEMA");
            db::Query novo(tr, "INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                               "VALUES (:C, :F, :F, 1)");
            db::Query p(tr, "UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                            "VALUES (:E, :U, :M, :T, '2') MATCHING (EMPRESA, USUARIO, MODULO, TELA)");
            try {
                int ultimo = -1;
                for (const QString& nome : formularios) {
                    int codigo = 0, modulo = 0;
                    busca.setString("F", nome);
                    busca.open();
                    if (!busca.isEmpty()) {
                        codigo = busca.field(0).asInt();
                        modulo = busca.field(1).isNull() ? 0 : busca.field(1).asInt();
                    } else {
                        // Not registered yet: registered by this test, for it alone.
                        if (ultimo < 0) {
                            maior.open();
                            ultimo = maior.field(0).asInt();
                        }
                        codigo = ++ultimo;
                        novo.setInt("C", codigo);
                        novo.setString("F", nome);
                        novo.execute();
                        modulo = 1;
                        inseridos << codigo;
                    }
                    codigos << codigo;
                    p.setInt("E", EmpresaAtual);
                    p.setInt("U", UsuarioAtual);
                    p.setInt("M", modulo);
                    p.setInt("T", codigo);
                    p.execute();
                }
                tr.commit();
            } catch (const db::Error& e) {
                if (!e.isUniqueViolation() || tentativa > 10)
                    throw;
                continue;
            }
            telasRegistradas_ << inseridos;
            if (dm->trprivilegio->isActive())
                dm->trprivilegio->commit();
            return codigos;
        }
    }

    // Rights in another company are the same person's: his own user there,
    // found by his login. The logged user's login, given to his user of the
    // company he is logged into when he has none yet.
    QString loginDaPessoa()
    {
        const int login = EmpresaDoLogin();
        QString atual = ler("SELECT TRIM(LOGIN) FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = :U",
                            {{"E", login}, {"U", UsuarioAtual}});
        if (atual != QLatin1String("<nenhum>") && atual != QLatin1String("<null>") && !atual.isEmpty())
            return atual;
        atual = QStringLiteral("PESSOA %1").arg(login);
        executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES (:E, :U, :L, '1') "
                 "MATCHING (EMPRESA, CADASTRO)",
                 {{"E", login}, {"U", UsuarioAtual}, {"L", atual}});
        return atual;
    }
    // The logged user's own user in another company (his login), made there
    // under a code of its own when he has none.
    int usuarioDaPessoaEm(int empresa)
    {
        if (empresa == EmpresaDoLogin())
            return UsuarioAtual;
        const QString login = loginDaPessoa();
        const QString existente =
            ler("SELECT CADASTRO FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND UPPER(TRIM(LOGIN)) = UPPER(:L)",
                {{"E", empresa}, {"L", login}});
        if (existente != QLatin1String("<nenhum>"))
            return existente.toInt();
        const int codigo =
            ler("SELECT COALESCE(MAX(CADASTRO), 0) + 1 FROM USUARIO_SISTEMA WHERE EMPRESA = :E", {{"E", empresa}})
                .toInt();
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES (:E, :U, :L, '1')",
                 {{"E", empresa}, {"U", codigo}, {"L", login}});
        return codigo;
    }
    // The person proved himself in that company earlier in the program run
    // (his own user's password there was typed): writes there ask nothing.
    void pessoaComprovadaEm(int empresa) { UsuariosComprovados[empresa] = usuarioDaPessoaEm(empresa); }
    // His own user there has this password (stored as the program stores it).
    void senhaDaPessoaEm(int empresa, const QString& senha)
    {
        executar("UPDATE USUARIO_SISTEMA SET SENHA = :S WHERE EMPRESA = :E AND CADASTRO = :U",
                 {{"S", GerarHashSenha(senha)}, {"E", empresa}, {"U", usuarioDaPessoaEm(empresa)}});
    }
    // An administrator of the test's company whose password is `senha`: the
    // one the prevention prompt offers.
    void administradorComSenha(const QString& senha)
    {
        const int codigo =
            ler("SELECT MAXVALUE(COALESCE(MAX(CADASTRO), 0), :U) + 1 FROM USUARIO_SISTEMA WHERE EMPRESA = :E",
                {{"E", EmpresaAtual}, {"U", UsuarioAtual}})
                .toInt();
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, SENHA, ADMINISTRADOR_SISTEMA, INATIVO) "
                 "VALUES (:E, :U, 'SUPERVISOR', :S, '2', '1')",
                 {{"E", EmpresaAtual}, {"U", codigo}, {"S", GerarHashSenha(senha)}});
    }
    // Another person has the logged user's code in that company and may open
    // these screens there: none of it is the logged user's.
    void outraPessoaComOCodigo(int empresa, const QStringList& formularios)
    {
        executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES (:E, :U, "
                 "'OUTRA PESSOA', '1') MATCHING (EMPRESA, CADASTRO)",
                 {{"E", empresa}, {"U", UsuarioAtual}});
        const int empresaAtual = EmpresaAtual;
        EmpresaAtual = empresa;
        try {
            concederAcesso(formularios);
        } catch (...) {
            EmpresaAtual = empresaAtual;
            throw;
        }
        EmpresaAtual = empresaAtual;
    }
    // concederAcesso() for another company: to the same person's user there.
    QList<int> concederAcessoEmpresa(int empresa, const QStringList& formularios)
    {
        const int usuario = usuarioDaPessoaEm(empresa);
        const int empresaAtual = EmpresaAtual;
        const int usuarioAtual = UsuarioAtual;
        EmpresaAtual = empresa;
        UsuarioAtual = usuario;
        QList<int> codigos;
        try {
            codigos = concederAcesso(formularios);
        } catch (...) {
            EmpresaAtual = empresaAtual;
            UsuarioAtual = usuarioAtual;
            throw;
        }
        EmpresaAtual = empresaAtual;
        UsuarioAtual = usuarioAtual;
        return codigos;
    }

    // Every registration screen registered so far (Tfrmcad_...), allowed.
    void concederAcessoCadastros()
    {
        QStringList telas;
        for (const QString& classe : FormulariosRegistrados())
            if (classe.startsWith(QLatin1String("Tfrmcad_")))
                telas << NomeFormulario(classe);
        concederAcesso(telas);
    }

    // The rows of a statement read on a connection of its own (as another
    // station sees them), the columns of each joined by "|"; NULL as empty.
    QStringList linhas(const QString& sql, const QVariantMap& parametros = {})
    {
        db::Database& outra = outraEstacao();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next()) {
            QStringList campos;
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << q.field(i).asString().trimmed();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }

    static int proximaEmpresa() { return testsupport::novaEmpresa(); }

    // The other station: attached at its first use in a test and kept for
    // the rest of it (attaching is what costs), a transaction of its own for
    // every statement given to it.
    db::Database& outraEstacao()
    {
        if (!outra_.isAttached())
            outra_ = open();
        return outra_;
    }

    db::Database banco;
    std::unique_ptr<Tdm> modulo;

private:
    // The screens this test registered go away with it: the other tests of
    // the database open them as unregistered screens, which every user may
    // open, whatever order the tests run in.
    void esquecerTelasRegistradas()
    {
        if (telasRegistradas_.isEmpty())
            return;
        try {
            // Nothing of the test may be waited for here: a row still held
            // leaves its screen registered.
            db::Transaction tr(banco.isAttached() ? banco : outraEstacao(),
                               db::readCommittedNoWait());
            // A set at a time: PRIVILEGIO has no index on TELA, and one
            // statement per screen would read the whole table each time.
            constexpr qsizetype porVez = 200;
            for (qsizetype inicio = 0; inicio < telasRegistradas_.size(); inicio += porVez) {
                const QList<int> parte = telasRegistradas_.mid(inicio, porVez);
                QStringList marcas;
                for (qsizetype i = 0; i < parte.size(); ++i)
                    marcas << QStringLiteral(":T%1").arg(i);
                const QString lista = marcas.join(QLatin1Char(','));
                for (const QString& sql : {QStringLiteral("DELETE FROM PRIVILEGIO WHERE TELA IN (%1)"),
                                           QStringLiteral("DELETE FROM TELA_SISTEMA WHERE CADASTRO IN (%1)")}) {
                    db::Query q(tr, sql.arg(lista));
                    for (qsizetype i = 0; i < parte.size(); ++i)
                        q.setInt(QStringLiteral("T%1").arg(i), parte[i]);
                    q.execute();
                }
            }
            tr.commit();
        } catch (const std::exception&) {
        }
        telasRegistradas_.clear();
    }

    db::Database outra_;
    db::Transaction* lote_ = nullptr;
    QList<int> telasRegistradas_;
};
