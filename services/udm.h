#pragma once
// The data module: the program's one connection and what several screens
// share: the general transaction, the company parameters, the logged user,
// the support contact and the installation parameters.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <memory>

class Tdm {
public:
    // Connects (the stand-alone station's embedded file, or the server) and
    // opens the parameters of EmpresaAtual.
    Tdm();
    // Works on a connection that is already attached (tests, tools).
    explicit Tdm(const db::Database& banco);
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    db::Database Interbase;
    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::Transaction> trtela_sistema;
    std::unique_ptr<db::Transaction> trprivilegio;
    std::unique_ptr<db::Transaction> trlog_sistema;
    std::unique_ptr<db::Transaction> trconta;
    std::unique_ptr<db::Transaction> trproduto;
    std::unique_ptr<db::Transaction> trcheque_recebido;
    std::unique_ptr<db::Transaction> tr_receber;

    // The logged user's row (per-user settings), the support contact and the
    // installation parameters, as last opened.
    std::unique_ptr<db::Query> qrusuario;
    std::unique_ptr<db::Query> qrsoftware_house;
    std::unique_ptr<db::Query> qrparametro_sistema;

    // Reopens the company parameters, the support contact, the user and the
    // installation parameters.
    void AbrirParametrosEmpresa();
    bool CarregarUsuario();
    // Closes the company parameters and ends the general transaction.
    void FecharParametros();

private:
    void criarObjetos();
};

// The one data module of the program (nullptr before start-up created it).
inline Tdm* dm = nullptr;

// Version of the current company's database (PARSIS.VERSAO), for the status bar.
inline QString VersaoSistema;

// Parameters of the screens' own transactions.
QStringList ParametrosTransacaoTela();

// The connection the data module makes: the stand-alone station's file
// through the embedded engine, or the server.
QString CaminhoBancoConexao();
// User and password of the database, from the settings (environment
// KELMARIS_DB_USER / KELMARIS_DB_PASSWORD, or the INI keys Usuario_banco /
// Senha_banco in Base64), with the program's own values as defaults.
db::Credentials CredenciaisBanco();

// Free functions over the one data module, as every screen calls them.
void AbrirParametrosEmpresa();
bool CarregarUsuario();
