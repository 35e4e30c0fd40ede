#pragma once
// The screen rights of the users (PRIVILEGIO): one user and one module at a
// time, a tick per screen of the module, saved, cleared or copied from
// another user of the company.
#include "platform/ui/screen.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// How the listed screens are ticked.
enum ModoPrivilegios {
    ModoPrivilegiosGravados = 0, // as stored
    ModoPrivilegiosDesmarcar = 1, // none
    ModoPrivilegiosMarcar = 2,   // all
};

struct TelaPrivilegio {
    int tela = 0;
    QString descricao;
    bool marcada = false;
};

// The module's screens by description, ticked by modo. A screen the user has
// no row for gets one, closed ("1"), committed at once.
QList<TelaPrivilegio> LerPrivilegiosModulo(int empresa, int usuario, int modulo, int modo);
// Opens ("2") or closes ("1") each listed screen; rows that do not exist for
// this user and module are left alone. One commit.
void GravarPrivilegiosModulo(int empresa, int usuario, int modulo, const QList<TelaPrivilegio>& telas);
// Removes every right of the user in the module.
void ExcluirPrivilegiosModulo(int empresa, int usuario, int modulo);
// The destination's rights in the company become an exact copy of the
// source's, every module included, in one transaction.
void CopiarPrivilegiosTodosModulos(int empresa, int origem, int destino);
// The login of a user of the company; nothing when there is no such user.
std::optional<QString> LoginUsuarioSistema(int empresa, int usuario);

class Tfrmcad_privilegio_acesso : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcad_privilegio_acesso(QWidget* parent = nullptr);
    ~Tfrmcad_privilegio_acesso() override;

    QLineEdit* edtusuario = nullptr;
    QPushButton* btnusuario = nullptr;
    QLineEdit* edtnome_usuario = nullptr;
    QComboBox* cbmodulo = nullptr;
    QComboBox* cbcodigo_modulo = nullptr;
    QListWidget* clblista = nullptr;
    QListWidget* clbcodigo_tela = nullptr;
    QCheckBox* cbselecionar = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnCopiar = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;
    // Screens listed.
    int QuantidadeTelas = 0;
    // A one-module copy is listed, not stored: its success is told on "&Gravar".
    bool copiaPendente_ = false;
    std::pair<int, int> listaPara_{0, 0}; // the user and module the list was read for

    void CarregarPrivilegiosModulo(int usuario, int modulo, int modo);
    void edtusuarioExit();
    void btnusuarioClick();
    void btnFiltrarClick();
    void cbselecionarClick();
    void btnGravarClick();
    void btnExcluirClick();
    void btnLimparClick();
    void btnCopiarClick();

    int UsuarioInformado() const;
    // Another user or module than the list was read for empties the list.
    void esvaziarListaDeOutro();
    void esvaziarLista();
    int ModuloSelecionado() const;

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CarregarModulos();
    void MostrarUsuario(int codigo);
    // The user typed read: its login shown, a blank field emptying it; one
    // the company does not have refused where it was typed. False when refused.
    bool usuarioCadastrado();
    bool UsuarioModuloInformados();
    int EscolherUsuario(const QString& texto);
};

// F1 opens the function-key help and F2 the customer history.
void DeclararTeclasAjudaHistorico(ui::Screen& tela);

// Registers the rights, favourites and screen-search screens with the form opener.
void RegistrarTelasPrivilegios();
