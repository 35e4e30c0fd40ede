#pragma once
// The company configuration screen: the options, default codes and settings
// of the current company's PARSIS row, tab by tab. Its controls are built and
// bound from the table of config_comercio_campos.h.
#include "admin/config_comercio_campos.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <QHash>
#include <QSet>
#include <QTextEdit>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

// The supervisor-password prompt asked before the screen loads; unset: the
// company's supervisor-password form (SolicitarSenhaSupervisor).
inline std::function<bool()> SenhaSupervisorConfiguracao;
// Chooses a file (save: a file to write); empty when given up. Unset: the
// desktop's file dialog.
inline std::function<QString(const QString& filtro, const QString& sugestao, bool salvar)>
    EscolherArquivoConfiguracao;

// Formatted text of a text blob, kept as RTF.
class EditorTextoRico : public QTextEdit, public ui::DataBinding {
    Q_OBJECT
public:
    explicit EditorTextoRico(QWidget* pai = nullptr);
    void load() override;
    void store() override;

protected:
    void focusOutEvent(QFocusEvent* evento) override;
};

class Tfrmconfig_comercio : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmconfig_comercio(QWidget* pai = nullptr);
    ~Tfrmconfig_comercio() override;

    std::unique_ptr<db::Transaction> trparsis;
    std::unique_ptr<db::EditableDataset> query1;
    static const QStringList ColunasSenhaServico;
    ui::DataSource* dsquery1 = nullptr;
    QTabWidget* pc = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnSair = nullptr;
    QToolButton* btnLogomarca = nullptr;
    QToolButton* btnCarregarCertificado = nullptr;
    QToolButton* btnSalvarCertificado = nullptr;
    QPushButton* btnProcurarCertificado = nullptr;
    QPushButton* btnTestarConexao = nullptr;
    QPushButton* btnEnviarEmailTeste = nullptr;
    QLabel* lbSslLib = nullptr;
    QLabel* lbComposicaoSobMedida = nullptr;

    // The control of a column (nullptr: none) and the line holding it with its labels.
    QWidget* controle(const QString& coluna) const;
    QWidget* linha(const QString& coluna) const;
    // The field that takes the focus for a column (the code edit of a code field).
    QWidget* campoFoco(const QString& coluna) const;
    // Tabs: visible, shown now.
    bool abaVisivel(const QStringList& caminho) const;
    QStringList abaAtual() const;
    void mostrarAba(const QStringList& caminho);

    // "&Cancelar" and the first load: the stored row, in edit state.
    void Carregar();
    // "&Gravar": the checks in order, then the save; true when saved (the screen closes).
    bool Gravar();
    // Leave checks.
    void SairCodigo(const QString& coluna);
    void SairCasasDecimaisCubagem();
    bool SairDiretorioEspelho();
    // Lookup of a code field (its button and F4).
    void PesquisarCodigo(const QString& coluna);
    // The logo and the certificate.
    void CarregarLogomarca(const QString& arquivo);
    void CarregarCertificado(const QString& arquivo);
    void SalvarCertificado(const QString& arquivo);
    void ProcurarCertificado();
    // E-mail settings as they stand on the screen.
    void TestarConexao();
    void EnviarEmailTeste();
    // F12: the version and the supervisor password.
    void MostrarCamposOcultos();

    // The text typed into the supervisor password (never the stored value).
    QLineEdit* edtSenhaPrevencao() const { return senhaPrevencao_; }

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void montar();
    QWidget* criarLinha(const CampoConfig& campo);
    QWidget* pagina(const QStringList& caminho) const;
    void aplicarRegrasIniciais();
    void regra(const QString& coluna);
    void mostrar(const QString& coluna, bool visivel);
    // A field an option shows or hides: hidden, it keeps its room.
    void mostrarDependente(const QString& coluna, bool visivel);
    void habilitar(const QString& coluna, bool habilitado);
    bool marcado(const QString& coluna) const;
    QString valor(const QString& coluna) const;
    void definir(const QString& coluna, const QVariant& v);
    void editar();
    void verificarDireitoExportacao();
    void atualizarDescricoes();
    void atualizarDescricao(const CampoConfig& campo);
    QString descricaoCodigo(const CampoConfig& campo, const QVariant& codigo, QString* tipoBaixa = nullptr);
    bool focarFalha(const QString& coluna);
    // Where a column's field is: its tabs and caption, for a refusal's message.
    static QString OndeInformar(const QString& coluna);
    // Refuses the save: the message with where the field is, then its tab and field.
    bool recusarGravacao(const QString& mensagem, const QString& coluna);
    bool verificarGravacao();
    // A code refused when typed and still held refuses the save, naming its field.
    bool codigosCadastrados();
    QString mensagemCodigoInexistente(const CampoConfig& campo, const QString& codigo) const;
    QString escolherArquivo(const QString& filtro, const QString& sugestao, bool salvar);
    bool conectarEmailTela();

    QHash<QString, QWidget*> controles_;
    QHash<QString, QWidget*> linhas_;
    QHash<QString, QWidget*> paginas_;
    QHash<QString, QTabWidget*> abas_;
    QLineEdit* senhaPrevencao_ = nullptr;
    QHash<QString, bool> tabelaExiste_;
    // Code fields whose typed code was refused when left.
    QSet<QString> codigosRecusados_;
    bool carregando_ = false;
};

// Registers the configuration screen with the form opener.
void RegistrarTelaConfiguracao();
