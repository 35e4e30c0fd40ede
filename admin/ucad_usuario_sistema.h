#pragma once
// The users of the current company: login, name, password (stored hashed,
// never shown), department, option flags and the personal outgoing-mail
// account. A non-administrator may browse the users but change only his own
// password, or that of the user the login sent here (UsuarioParaCadastro).
#include "frames/cadastro_base.h"

class QLineEdit;
class QTabWidget;

class Tfrmcad_usuario_sistema : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_usuario_sistema(QWidget* parent = nullptr);

    ui::DataLineEdit* edtlogin = nullptr; // the frame's description field
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataCodeEdit* edtdepartamento = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    QLineEdit* edtsenha = nullptr;
    QLineEdit* edtconfirmar_senha = nullptr;
    QTabWidget* pgcontrole = nullptr;
    ui::DataLineEdit* edtemail_porta_saida = nullptr;
    ui::DataLineEdit* edtemail_servidor_saida = nullptr;
    ui::DataLineEdit* edtemail_usuario = nullptr;
    ui::DataLineEdit* edtemail_senha = nullptr;
    ui::DataComboBox* cbemail_tipo_criptografia = nullptr;
    QPushButton* btnTestarConexao = nullptr;
    QPushButton* btnEnviarEmailTeste = nullptr;

    // The check box of a flag column ("INATIVO" ...).
    ui::DataCheckBox* marcador(const QString& coluna) const;

    void btnTestarConexaoClick();   // "Testar Conexão"
    void btnEnviarEmailTesteClick(); // "Enviar e-mail de teste"

protected:
    void prepararTela() override;
    void iniciarRegistro() override;
    void valoresPadrao(db::RecordSet& linha) override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void excluirDetalhes(db::Transaction& tr) override;

private:
    // Connects with the account on the screen, saved or not; false after the
    // message when it is incomplete or the connection failed.
    bool conectarContaTela();

    QList<ui::DataCheckBox*> marcadores_;
    QList<QWidget*> camposDados_; // everything a non-administrator may not change
};

// Registers the screens of users, screens and modules with the form opener.
void RegistrarTelasCadastroSistema();
