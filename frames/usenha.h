#pragma once
// The login form and the two password prompts that share it: the login
// proper (company and user), an administrator's password for a protected
// action, and the password of a user who releases purchase orders.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace db {
class Query;
class Transaction;
}

// "ok" when the last login or password prompt accepted a password.
inline QString ResultadoSenha;
// Empty: the login proper; ModoPrevencao or ModoLiberacao: a password prompt.
inline QString ModoAbertura;
// True only while the start-up login runs.
inline bool LoginInicial = false;
// The raw-material reorder-point lookup was opened by the login.
inline bool ConsultaPontoReposicaoLogin = false;
// User whose password is being set from the login form; 0 otherwise.
inline int UsuarioParaCadastro = 0;

inline const QString ResultadoSenhaOk = QStringLiteral("ok");
inline const QString ModoPrevencao = QStringLiteral("Prevenção");
inline const QString ModoLiberacao = QStringLiteral("Liberação");

class Tfrmsenha : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsenha(QWidget* parent = nullptr);
    ~Tfrmsenha() override;

    // Offers to store the logged user as this station's default user.
    static void GravarUsuarioPadrao();

    // Presses of "&Ok" since the form was shown.
    int Tentativas() const { return tentativas_; }

    QComboBox* cbempresa = nullptr;
    QComboBox* cbcodigo_usuario = nullptr;
    QComboBox* cbusuario = nullptr;
    QComboBox* cbnome_usuario = nullptr;
    QLineEdit* edtsenha = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnOkClick();
    void btnCancelarClick();

    // The start-up login may meet a failed connection (no data module): its
    // lists stay empty and "&Ok" tries the connection again through this,
    // which tells a failure and answers true once connected.
    std::function<bool()> ConectarBanco;

public slots:
    // Every way of leaving without a password (button, Esc, window close).
    void reject() override;
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void FormShow();
    void cbempresaChange();
    void cbusuarioChange();
    void ConsultarEmpresa();
    // Fills the three user lists; a non-empty filter is a flag column that must be "2".
    void CarregarUsuarios(int empresa, const QString& colunaFiltro = QString());
    void SelecionarUsuario(int codigo);
    int EmpresaSelecionada() const;
    int UsuarioSelecionado() const;
    void AdicionarEmpresa(int codigo, const QString& instituicao);
    bool ConferirUsuario();
    void ConcluirLogin(int empresa, const QString& instituicao, const db::Query& usuario);
    void VerificarFci();

    std::unique_ptr<db::Transaction> transacao_;
    int tentativas_ = 0;
    bool carregando_ = false;
    bool mostrado_ = false;
    bool fechado_ = false;
};

// An administrator's password of the current company for a protected action.
bool SolicitarSenhaPrevencao();
// The password of a user who may release purchase orders.
bool SolicitarSenhaLiberacao();
// Every settlement of a payable or receivable title, whatever starts it (the
// button, Enter, a double click, the list's menus): an administrator's
// password for a user who is not one, unless the company settles without it.
bool SenhaBaixaTitulo();
// Undoing settlements made elsewhere, as a cheque's payments are undone with
// the cheque: SenhaBaixaTitulo when `desfazBaixas`, nothing asked otherwise
// (a cheque that paid nothing settles nothing).
bool SenhaEstornoBaixas(bool desfazBaixas);
// Deleting a payable or receivable title, and deleting a document that takes
// titles with payments along: an administrator's password for a user who is
// not one.
bool SenhaExclusaoTitulo();
// The question of a document's deletion: the plain one, or `perguntaPagos`
// when its titles have payments, which then asks SenhaExclusaoTitulo too.
bool ConfirmarExclusaoDocumento(bool comPagamentos, const QString& perguntaPagos);

// The person's own user of another company, proven by that user's password
// before his first write there: a dialog shows the company and the login and
// asks it (three attempts). A user without a password cannot be proven (told
// to ask the administrator). True when the password was typed.
bool ConferirSenhaPessoaEmpresa(int empresa, int usuario);

// Asks a new password twice and stores its hash for the user; for an
// administrator of a company without a supervisor password, asks that one in
// the same step and stores both together. True when stored.
bool DefinirSenhaUsuario(int empresa, int usuario);
// Asks the company's supervisor password twice and stores its hash.
bool DefinirSenhaSupervisor(int empresa);

// ---- Replaceable steps ----
// Each setter takes nullptr (an empty function) to go back to the default.

// Lets a user without a password choose one. Default: DefinirSenhaUsuario.
using CadastroSenhaLogin = std::function<void(int empresa, int usuario)>;
void DefinirCadastroSenhaLogin(CadastroSenhaLogin cadastro);

// Ends the program when the start-up login is given up. Default: closes the
// connections and leaves the event loop; the start-up login then answers false.
using EncerramentoLogin = std::function<void()>;
void DefinirEncerramentoLogin(EncerramentoLogin encerrar);

// Screens of other subsystems the login opens modally. Default: nothing.
using TelaLogin = std::function<void()>;
void DefinirTelaPontoReposicaoMateriaPrima(TelaLogin tela);
void DefinirTelaGerenciamentoFci(TelaLogin tela);

// The company lookup (F4): the chosen company code, 0 when none. Default: none.
using ConsultaEmpresaLogin = std::function<int()>;
void DefinirConsultaEmpresaLogin(ConsultaEmpresaLogin consulta);

// Folder of the station's INI file written by GravarUsuarioPadrao; empty is
// the program's folder.
void DefinirPastaIniLogin(const QString& pasta);

// Puts the globals above and every replaceable step back to their defaults.
void ReiniciarLogin();
