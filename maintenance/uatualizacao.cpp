#include "maintenance/uatualizacao.h"

#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "maintenance/dialogos_manutencao.h"
#include "services/contato_suporte.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/os/desktop.h"
#include "platform/ui/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

db::Database conexaoPropria()
{
    if (ConexaoAtualizacaoEsquema)
        return ConexaoAtualizacaoEsquema();
    db::Database banco;
    banco.attach(dm->Interbase.connectionString(), CredenciaisBanco());
    return banco;
}

} // namespace

Tfrmatualizacao::Tfrmatualizacao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmatualizacao"));
    setWindowTitle(QStringLiteral("Atualização do Sistema - Upgrade..."));
    TituloTelaAtiva = windowTitle();

    Label1 = new QLabel(QStringLiteral("Desejas realmente executar a atualização do sistema agora ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    lblpendentes = new QLabel(this);
    lblpendentes->setObjectName(QStringLiteral("lblpendentes"));
    lstpassos = new QListWidget(this);
    lstpassos->setObjectName(QStringLiteral("lstpassos"));
    lstpassos->setMinimumHeight(160);
    lstpassos->setFocusPolicy(Qt::NoFocus);
    lstpassos->setWordWrap(true);
    lstpassos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnatualizar = new QPushButton(QStringLiteral("&Sim"), this);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnsair = new QPushButton(QStringLiteral("&Não"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnatualizar);
    botoes->addWidget(btnsair);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(Label1);
    coluna->addWidget(lblpendentes);
    coluna->addWidget(lstpassos, 1);
    coluna->addLayout(botoes);
    setMinimumWidth(680);

    connect(btnatualizar, &QPushButton::clicked, this, [this] { btnatualizarClick(); });
    connect(btnsair, &QPushButton::clicked, this, [this] { btnsairClick(); });
    btnatualizar->setDefault(true);
    btnatualizar->setFocus();

    // The log of this opening: created now, emptied when it exists.
    momento_ = QDateTime::currentDateTime();
    try {
        if (PastaServidor.trimmed().isEmpty())
            throw std::runtime_error("Pasta do servidor não definida.");
        log_ = std::make_shared<LogAtualizacao>(PastaServidor, momento_);
    } catch (const std::exception& e) {
        GravarLogErro(QString::fromUtf8(e.what()));
        log_.reset();
    }
    listarPendentes();
}

Tfrmatualizacao::~Tfrmatualizacao() = default;

QString Tfrmatualizacao::CaminhoLog() const
{
    return log_ ? log_->caminho() : LogAtualizacao::Caminho(PastaServidor, momento_);
}

void Tfrmatualizacao::listarPendentes()
{
    lstpassos->clear();
    if (!dm)
        return;
    try {
        const EstadoEsquema estado = VerificarEstadoEsquema(dm->Interbase);
        lstpassos->addItems(estado.pendentes);
        if (estado.layoutDiferente)
            lstpassos->addItem(QStringLiteral("Layout do banco de dados (tabelas, colunas, índices, triggers, procedures e views)"));
        lblpendentes->setText(lstpassos->count() == 0 ? QStringLiteral("O banco de dados está atualizado.")
                                                      : QStringLiteral("Passos pendentes:"));
    } catch (const std::exception& e) {
        lblpendentes->setText(QStringLiteral("Não foi possível ler a situação do banco de dados: ") + QString::fromUtf8(e.what()));
    }
}

void Tfrmatualizacao::btnatualizarClick()
{
    if (!log_) {
        // A screen without its log runs nothing.
        MensagemAtencao(QStringLiteral("Não foi possível criar o arquivo de log da atualização em ")
                        + LogAtualizacao::Caminho(PastaServidor, momento_) + QStringLiteral(". Verifique..."));
        return;
    }
    MensagemAtencao(QStringLiteral("Antes de Atualizar o Banco de Dados, Certifique-se de que Nenhuma Máquina na Rede "
                                   "Esteja com o Sistema Aberto."));
    if (!Confirmar(QStringLiteral("Desejas Realmente Atualizar o Banco de Dados do Sistema ?")))
        return;
    executou_ = true;

    AbrirBarraProgresso(lstpassos->count() + 2, QStringLiteral("Atualizando o Banco de Dados. Aguarde..."));
    // The run works beside the window, which keeps painting; its progress
    // comes back here.
    QString recusa;
    QString falha;
    int comandos = 0;
    TrabalharAoLadoDaTela(this, [&] {
        try {
            AtualizacaoEsquema motor(conexaoPropria(), log_, ObterNomeComputador(), UsuarioAtual);
            comandos = motor.Executar([this](const QString& descricao) {
                QMetaObject::invokeMethod(this, [descricao] { AvancarBarraProgresso(1, descricao); },
                                          Qt::QueuedConnection);
            });
        } catch (const AtualizacaoRecusada& e) {
            recusa = e.mensagem;
        } catch (const ErroAtualizacao& e) {
            falha = QStringLiteral("A atualização parou em \"%1\":\n%2").arg(e.passo, e.mensagem);
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what());
        }
    });
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();

    if (!recusa.isEmpty()) {
        executou_ = false;
        MensagemAtencao(recusa);
        return;
    }
    if (!falha.isEmpty()) {
        GravarLogErro(falha);
        MensagemAtencao(falha + QStringLiteral("\n\nO que já foi feito está gravado; execute a atualização novamente "
                                               "para continuar deste ponto."));
        listarPendentes();
        return;
    }
    concluiu_ = true;
    if (dm) {
        AbrirParametrosEmpresa();
        VersaoSistema = ParsisEmpresaAtual().texto(parsis::Coluna::VERSAO);
        try {
            const ResultadoScripts scripts = ImportarScriptsSQL(dm->Interbase, PastaServidor, ObterNomeComputador(), UsuarioAtual);
            for (const QString& r : scripts.recusados)
                log_->registrarLinha(QStringLiteral("Erro..:  ") + r);
        } catch (const std::exception& e) {
            log_->registrarLinha(QStringLiteral("Erro..:  ") + QString::fromUtf8(e.what()));
        }
    }
    if (comandos == 0)
        MensagemAtencao(QStringLiteral("O banco de dados já estava atualizado: nenhum passo foi executado."));
    done(QDialog::Accepted);
}

void Tfrmatualizacao::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The support password does not stand for the user's right to the screen.
    VerificarAcessoNaPrimeiraVez(this, verificado_);
}

void Tfrmatualizacao::btnsairClick()
{
    reject();
}

void Tfrmatualizacao::done(int resultado)
{
    // Every way out (the button, Esc, the window's close) passes here.
    if (!fechado_) {
        fechado_ = true;
        if (log_)
            log_->fechar();
        if (executou_) {
            if (concluiu_)
                MensagemAtencao(QStringLiteral("Atualização do Sistema - Upgrade Concluído"));
            os::openWithDesktop(CaminhoLog());
        }
    }
    QDialog::done(resultado);
}

const std::vector<GuardaEsquema>& GuardasEsquema()
{
    static const std::vector<GuardaEsquema> guardas = {
        {QStringLiteral("PARSIS"), QStringLiteral("USA_SPED_FISCAL"), CaptionAtencao,
         QStringLiteral("A Atualização do Sistema deverá ser Feita com o Acompanhamento de um Técnico da %1.\n"
                        "Favor Entrar em Contato pelo Suporte Técnico ou pelo Telefone %2."),
         QStringLiteral("A Atualização do Sistema a seguir é Referente ao Cadastro Único de Produtos e Materiais.\n\n"
                        "Antes de Executar a Atualização do Banco de Dados, Execute os Seguintes Passos:\n\n"
                        "1º Execute o Backup do Sistema;\n"
                        "2º Atualize o Banco de Dados \"Atualização do Sistema (Upgrade)\";\n"
                        "3º Acesse o Menu Suporte e Execute a Rotina \"Juntar Matéria-Prima no Cadastro de Produtos\";\n"
                        "4º Verifique as Informações do Cadastro dos Materiais na Tabela \"PRODUTO\".")},
        {QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("UNIDADE_MEDIDA_EXPORTACAO"), QStringLiteral("ATENÇÃO!"),
         QStringLiteral("A atualização do sistema deverá ser feita com o acompanhamento de um técnico da %1.\n"
                        "Favor entrar em contato pelo suporte técnico ou pelo telefone %2."),
         QStringLiteral("A atualização do sistema a seguir é referente às unidades de medida de exportação no cadastro "
                        "da classificação fiscal.\n\n"
                        "Antes de executar a atualização do banco de dados, execute os seguintes passos:\n\n"
                        "1º Verifique se os arquivos .sql foram baixados corretamente na pasta \\Dados\\Upgrade\\SQL;\n"
                        "2º Feche o sistema em todas as máquinas;\n"
                        "3º Derrube e reative o Firebird no servidor;\n"
                        "4º Abra o sistema e execute o upgrade do banco de dados;\n"
                        "5º Verifique se as informações de unidade exportação na tabela CLASSIFICACAO_FISCAL foram criadas, "
                        "caso não tenham sido, rode o SCRIPT \"CLASSIFICACAO_FISCAL_UPDATE_UNIDADE_EXPORTACAO.sql\" "
                        "direto pelo IBExpert;")},
    };
    return guardas;
}

bool AvisarGuardaEsquema(const GuardaEsquema& guarda, bool comPassos)
{
    const auto avisar = [&guarda](const QString& texto) {
        ui::MessageRequest r;
        r.caption = guarda.titulo;
        r.text = texto;
        ui::dialogService().message(r);
    };
    avisar(guarda.aviso.arg(CampoContatoSuporte("NOME").trimmed(), CampoContatoSuporte("FONE_01").trimmed()));
    if (!SolicitarSenhaSuporte || !SolicitarSenhaSuporte({}))
        return false;
    if (comPassos)
        avisar(guarda.passos);
    return true;
}

bool VerificarAtualizacaoEsquemaInicio()
{
    if (!dm || !dm->Interbase.isAttached())
        return true;
    EstadoEsquema estado;
    try {
        estado = VerificarEstadoEsquema(dm->Interbase);
    } catch (const std::exception& e) {
        GravarLogErro(QStringLiteral("Situação do esquema do banco de dados: ") + QString::fromUtf8(e.what()));
        return true;
    }
    if (estado.situacao == SituacaoEsquema::Atual)
        return true;
    if (estado.situacao == SituacaoEsquema::MaisNovo) {
        MensagemAtencao(QStringLiteral("O banco de dados foi atualizado por uma versão mais nova do sistema. "
                                       "Atualize o programa desta estação."));
        return false;
    }
    bool guardou = false;
    for (const GuardaEsquema& guarda : GuardasEsquema()) {
        if (CampoExiste(guarda.tabela, guarda.campo))
            continue;
        guardou = true;
        if (!AvisarGuardaEsquema(guarda))
            return false;
    }
    // Any other step pending: the first warning and the password alone.
    if (!guardou && !AvisarGuardaEsquema(GuardasEsquema().front(), false))
        return false;
    // The upgrade runs now: a program left on an older layout would fail at
    // the first screen that reads what the steps bring.
    AbrirFormulario(QStringLiteral("Tfrmatualizacao"), nullptr, true);
    try {
        return VerificarEstadoEsquema(dm->Interbase).situacao == SituacaoEsquema::Atual;
    } catch (const std::exception&) {
        return false;
    }
}
