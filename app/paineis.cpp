#include "app/paineis.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/replace_file.h"
#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"
#include "services/funcoes_arquivo.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

std::unique_ptr<db::Query> ConsultaDoUsuario(const QString& sql)
{
    dm->trgeral->ensureActive();
    auto q = std::make_unique<db::Query>(*dm->trgeral, sql);
    q->setInt("EMPRESA", EmpresaAtual);
    q->setInt("USUARIO", UsuarioAtual);
    q->open();
    return q;
}

namespace {

void corRotulo(QLabel* rotulo, const char* cor)
{
    rotulo->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(cor)));
}

} // namespace

// ---- Status bar ----

// ---- Favourites ----

TPainelFavoritos::TPainelFavoritos(QWidget* parent, AcionamentoMenu acionar, std::function<void()> configurar)
    : QFrame(parent), acionar_(std::move(acionar)), configurar_(std::move(configurar))
{
    setObjectName(QStringLiteral("pnlfavoritos"));
    setFixedWidth(Largura);
    setFrameShape(QFrame::StyledPanel);
    imgfavoritos = new QLabel(this);
    imgfavoritos->setObjectName(QStringLiteral("imgfavoritos"));
    imgfavoritos->setGeometry(8, 8, 32, 32);
    lblfavoritos = new QLabel(QStringLiteral("Favoritos"), this);
    lblfavoritos->setObjectName(QStringLiteral("lblfavoritos"));
    lblfavoritos->setGeometry(48, 14, Largura - 56, 20);
    QFont fonte = lblfavoritos->font();
    fonte.setBold(true);
    lblfavoritos->setFont(fonte);
    lblfavoritos->setCursor(Qt::PointingHandCursor);
    lblfavoritos->setMouseTracking(true);
    lblfavoritos->installEventFilter(this);
    auto* linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    linha->setGeometry(4, 46, Largura - 8, 2);
    imgsuporte = new QLabel(this);
    imgsuporte->setObjectName(QStringLiteral("imgsuporte"));
    imgsuporte->setGeometry(8, 54, 32, 32);
    setMouseTracking(true);
    installEventFilter(this);
    hide();
}

bool TPainelFavoritos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblfavoritos) {
        if (evento->type() == QEvent::MouseButtonRelease && configurar_) {
            configurar_();
            return true;
        }
        if (evento->type() == QEvent::Enter)
            corRotulo(lblfavoritos, "blue");
    } else if (objeto == this && evento->type() == QEvent::MouseMove) {
        corRotulo(lblfavoritos, "black");
    }
    return QFrame::eventFilter(objeto, evento);
}

QList<QPushButton*> TPainelFavoritos::BotoesFavoritos() const
{
    QList<QPushButton*> botoes;
    for (QPushButton* b : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (b != BotaoSuporteOnline())
            botoes.append(b);
    std::sort(botoes.begin(), botoes.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    return botoes;
}

QPushButton* TPainelFavoritos::BotaoSuporteOnline() const
{
    return findChild<QPushButton*>(QStringLiteral("btnsuporte_online"), Qt::FindDirectChildrenOnly);
}

void TPainelFavoritos::LimparPainelFavoritos()
{
    for (QPushButton* b : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        b->hide();
        b->setParent(nullptr);
        b->deleteLater();
    }
}

bool TPainelFavoritos::AdicionarBotaoFavorito(int tela, int posicao, const QString& nomeExibicao)
{
    if (!dm)
        return false;
    dm->trgeral->ensureActive();
    db::Query q(*dm->trgeral, "SELECT T.NAME_FORM AS NOME FROM TELA_SISTEMA T WHERE T.CADASTRO = :TELA");
    q.setInt("TELA", tela);
    q.open();
    if (q.eof() || q.field("NOME").isNull())
        return false;
    const QString nomeForm = q.field("NOME").asString().trimmed();
    const EntradaMenu* entrada = EntradaMenuPorNome(nomeForm.mid(3));
    if (!entrada || entrada->tipo != TipoEntradaMenu::Item || entrada->acao == AcaoMenu::Nenhuma)
        return false;
    auto* botao = new QPushButton(nomeExibicao, this);
    botao->setObjectName(nomeForm);
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setGeometry(8, 45 * posicao + 54, width() - 16, 38);
    botao->setStyleSheet(QStringLiteral("text-align: left;"));
    if (imgfavoritos->pixmap().isNull() == false)
        botao->setIcon(QIcon(imgfavoritos->pixmap()));
    AcionamentoMenu acionar = acionar_;
    QObject::connect(botao, &QPushButton::clicked, botao, [acionar, entrada, botao] {
        if (acionar)
            acionar(*entrada, botao);
    });
    botao->show();
    return true;
}

void TPainelFavoritos::AdicionarBotaoSuporteOnline(int topo)
{
    auto* botao = new QPushButton(QStringLiteral("Suporte Online"), this);
    botao->setObjectName(QStringLiteral("btnsuporte_online"));
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setGeometry(8, topo, width() - 16, 40);
    if (!imgsuporte->pixmap().isNull())
        botao->setIcon(QIcon(imgsuporte->pixmap()));
    const EntradaMenu* entrada = EntradaMenuPorNome(QStringLiteral("mnacessa_suporte_online"));
    AcionamentoMenu acionar = acionar_;
    QObject::connect(botao, &QPushButton::clicked, botao, [acionar, entrada, botao] {
        if (acionar && entrada)
            acionar(*entrada, botao);
    });
    imgsuporte->hide();
    botao->show();
}

void TPainelFavoritos::MontarPainelFavoritos()
{
    hide();
    LimparPainelFavoritos();
    show();
    if (!dm)
        return;
    const auto consulta = ConsultaDoUsuario(
        // The right names the screen by module and code, as the access check reads it.
        "SELECT R.TELA, R.NOME_EXIBICAO FROM REGISTRO_TELA_FAVORITO R JOIN TELA_SISTEMA T ON (T.CADASTRO = R.TELA) "
        "WHERE R.EMPRESA = :EMPRESA AND R.USUARIO = :USUARIO AND R.FAVORITO = 'Sim' AND EXISTS (SELECT 1 FROM "
        "PRIVILEGIO P WHERE P.EMPRESA = R.EMPRESA AND P.USUARIO = R.USUARIO AND P.TELA = T.CADASTRO AND "
        "P.MODULO = T.MODULO AND P.CONSULTAR = '2') "
        "ORDER BY R.NOME_EXIBICAO");
    db::Query& q = *consulta;
    const int capacidade = Capacidade();
    int adicionados = 0;
    for (q.first(); !q.eof() && adicionados < capacidade; q.next())
        if (AdicionarBotaoFavorito(q.field("TELA").asInt(), adicionados, q.field("NOME_EXIBICAO").asString()))
            ++adicionados;
    const int topo = adicionados < capacidade || capacidade == 0 ? 45 * adicionados + 54 : 45 * (capacidade - 1) + 54;
    AdicionarBotaoSuporteOnline(topo);
}

// ---- Agenda ----

TPainelAgendamento::TPainelAgendamento(QWidget* parent, std::function<void()> abrirChamado)
    : QFrame(parent), abrirChamado_(std::move(abrirChamado))
{
    setObjectName(QStringLiteral("pnlagendamento"));
    setFrameShape(QFrame::StyledPanel);
    resize(280, 220);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tviagendamento = new QTreeWidget(this);
    tviagendamento->setObjectName(QStringLiteral("tviagendamento"));
    tviagendamento->setHeaderHidden(true);
    tviagendamento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblocultar = new QLabel(QStringLiteral("Ocultar Barra de Agendamento  (F11)"), this);
    lblocultar->setObjectName(QStringLiteral("lblocultar_agendamento"));
    lblocultar->setCursor(Qt::PointingHandCursor);
    lblocultar->installEventFilter(this);
    layout->addWidget(tviagendamento);
    layout->addWidget(lblocultar);
    QObject::connect(tviagendamento, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem* no, int) { AbrirChamado(no); });
    hide();
}

bool TPainelAgendamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblocultar && evento->type() == QEvent::MouseButtonRelease) {
        AlternarPainelAgendamento();
        return true;
    }
    return QFrame::eventFilter(objeto, evento);
}

void TPainelAgendamento::Posicionar()
{
    // Lower right corner of the desktop.
    if (QWidget* pai = parentWidget())
        move(std::max(0, pai->width() - width() - 8), std::max(0, pai->height() - height() - 8));
}

QTreeWidgetItem* TPainelAgendamento::LocalizarNoRaizArvore(const QString& texto, QTreeWidget* arvore)
{
    for (int i = 0; i < arvore->topLevelItemCount(); ++i)
        if (arvore->topLevelItem(i)->text(0) == texto)
            return arvore->topLevelItem(i);
    return nullptr;
}

void TPainelAgendamento::CarregarAgendamentos()
{
    tviagendamento->clear();
    Posicionar();
    hide();
    if (!dm)
        return;
    const auto consulta = ConsultaDoUsuario(
        "SELECT S.NUMERO, S.DATA_AGENDAMENTO, C.NOME NOME_CLIENTE FROM SERVICO_ATENDIMENTO_CLIENTE S "
        "LEFT OUTER JOIN CLIENTE C ON (C.EMPRESA = S.EMPRESA AND C.CADASTRO = S.CLIENTE) "
        "WHERE S.EMPRESA = :EMPRESA AND S.USUARIO_SISTEMA = :USUARIO AND S.STATUS = 'Pendente' "
        "ORDER BY S.DATA_AGENDAMENTO, S.NUMERO");
    db::Query& q = *consulta;
    if (q.eof())
        return;
    show();
    raise();
    QString dataAnterior;
    bool primeiro = true;
    for (q.first(); !q.eof(); q.next()) {
        const QString data = q.field("DATA_AGENDAMENTO").isNull()
                                 ? QString()
                                 : q.field("DATA_AGENDAMENTO").asDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString raiz = QStringLiteral("Dia: ") + data;
        if (primeiro || data != dataAnterior)
            tviagendamento->addTopLevelItem(new QTreeWidgetItem(QStringList{raiz}));
        primeiro = false;
        dataAnterior = data;
        QTreeWidgetItem* no = LocalizarNoRaizArvore(raiz, tviagendamento);
        no->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("SAC ") + q.field("NUMERO").asString()
                                                     + QStringLiteral(": ")
                                                     + q.field("NOME_CLIENTE").asString().left(35)}));
    }
    tviagendamento->expandAll();
}

void TPainelAgendamento::AlternarPainelAgendamento()
{
    setVisible(isHidden());
    if (!isHidden())
        raise();
}

void TPainelAgendamento::AbrirChamado(QTreeWidgetItem* no)
{
    if (!no || no->childCount() > 0)
        return;
    const QString texto = no->text(0);
    if (!texto.startsWith(QLatin1String("SAC ")))
        return;
    bool ok = false;
    const int numero = texto.mid(4, texto.indexOf(QLatin1Char(':')) - 4).trimmed().toInt(&ok);
    if (!ok)
        return;
    NumeroDocumento = numero;
    if (abrirChamado_)
        abrirChamado_();
}

// ---- Wallpaper ----

QString PastaPapelParede()
{
    if (!PastaPapelParedeDefinida.isEmpty())
        return IncluirDelimitadorFinal(PastaPapelParedeDefinida);
    return ObterDiretorioPrograma() + QStringLiteral("picture/");
}

QStringList ArquivosPapelParede(const QString& pasta, int empresa)
{
    const QString base = IncluirDelimitadorFinal(pasta);
    QStringList arquivos;
    for (const QString& prefixo : {QStringLiteral("fundo_%1").arg(empresa), QStringLiteral("fundo")})
        for (const char* extensao : {".jpg", ".jpeg", ".bmp"})
            arquivos << base + prefixo + QLatin1String(extensao);
    return arquivos;
}

QString AplicarPapelParede(QLabel* imfundo)
{
    for (const QString& arquivo : ArquivosPapelParede(PastaPapelParede(), EmpresaAtual)) {
        QPixmap imagem;
        if (QFileInfo::exists(arquivo) && imagem.load(arquivo)) {
            imfundo->setPixmap(imagem);
            imfundo->setProperty("arquivo", arquivo);
            return arquivo;
        }
    }
    return {};
}

QString ConfigurarPapelParede(QLabel* imfundo, const QString& arquivoEscolhido)
{
    if (arquivoEscolhido.isEmpty())
        return {};
    QPixmap imagem;
    if (!imagem.load(arquivoEscolhido)) {
        MensagemAtencao(QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(arquivoEscolhido));
        return {};
    }
    imfundo->setPixmap(imagem);
    imfundo->setProperty("arquivo", arquivoEscolhido);
    ui::MessageRequest pergunta;
    pergunta.caption = QStringLiteral("Papel de Parede padrão");
    pergunta.text = QStringLiteral("Desejas configurar o papel de parede como padrão do sistema ?");
    pergunta.icon = ui::Icon::Question;
    pergunta.buttons = {{ui::Button::Yes, QStringLiteral("&Sim")}, {ui::Button::No, QStringLiteral("&Não")}};
    pergunta.defaultButton = ui::Button::Yes;
    pergunta.escapeButton = ui::Button::No;
    if (ui::dialogService().message(pergunta) != ui::Button::Yes)
        return {};
    const QString extensao = QLatin1Char('.') + QFileInfo(arquivoEscolhido).suffix();
    const QStringList aceitas{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp")};
    if (!aceitas.contains(extensao)) // exactly, lower case
        return {};
    const QString pasta = PastaPapelParede();
    QDir().mkpath(pasta);
    const QString base = pasta + QStringLiteral("fundo_%1").arg(EmpresaAtual);
    const QString destino = base + extensao;
    if (QFileInfo(destino).absoluteFilePath() != QFileInfo(arquivoEscolhido).absoluteFilePath()) {
        // Written beside the stored one and renamed over it: a copy that
        // fails leaves the company's wallpaper as it was.
        QFile origem(arquivoEscolhido);
        QString erro;
        if (!origem.open(QIODevice::ReadOnly)) {
            MensagemAtencao(QStringLiteral("Não foi possível ler a imagem \"%1\". O papel de parede padrão não foi "
                                           "alterado.")
                                .arg(arquivoEscolhido));
            return {};
        }
        if (!os::replaceFile(destino, origem.readAll(), -1, &erro)) {
            MensagemAtencao(QStringLiteral("Não foi possível gravar o papel de parede padrão em \"%1\": %2")
                                .arg(destino, erro));
            return {};
        }
    }
    // The company's other wallpapers go only once the new one is stored.
    for (const QString& outra : aceitas)
        if (outra != extensao)
            QFile::remove(base + outra);
    return destino;
}

// ---- Direct-mail progress ----

TControleMalaDireta::TControleMalaDireta(QObject* parent, QStatusBar* barra) : QObject(parent), sbmala_direta(barra)
{
    lblmala_direta = new QLabel(sbmala_direta);
    lblmala_direta->setObjectName(QStringLiteral("lblmala_direta"));
    sbmala_direta->addPermanentWidget(lblmala_direta, 1);
    lblmala_direta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timer_thread = new QTimer(this);
    timer_thread->setObjectName(QStringLiteral("timer_thread"));
    timer_thread->setInterval(1000);
    timer_thread_reativar = new QTimer(this);
    timer_thread_reativar->setObjectName(QStringLiteral("timer_thread_reativar"));
    connect(timer_thread, &QTimer::timeout, this, [this] { timer_threadTimer(); });
    connect(timer_thread_reativar, &QTimer::timeout, this, [this] { timer_thread_reativarTimer(); });
}

bool TControleMalaDireta::Iniciar(int numeroMalaDireta)
{
    if (!CriarEnvioMalaDireta)
        return false;
    envio_ = CriarEnvioMalaDireta(numeroMalaDireta);
    if (!envio_)
        return false;
    sbmala_direta->show();
    timer_thread->start();
    return true;
}

void TControleMalaDireta::timer_threadTimer()
{
    if (!envio_) {
        timer_thread->stop();
        return;
    }
    if (envio_->Suspenso() && !timer_thread_reativar->isActive()) {
        // The pause read when the send started; 0 resumes at once.
        timer_thread_reativar->setInterval(std::max(0, envio_->PausaMinutos()) * 60000);
        timer_thread_reativar->start();
    } else if (!sbmala_direta->isHidden() && envio_->EmExecucao()) {
        lblmala_direta->setText(envio_->Enviados() > 0
                                    ? QStringLiteral("Informações da Mala Direta:    Enviando Email %1 de %2")
                                          .arg(envio_->Enviados())
                                          .arg(envio_->Total())
                                    : QString());
    } else if (!envio_->EmExecucao()) {
        const int falhas = envio_->Falhas();
        envio_.reset();
        timer_thread->stop();
        lblmala_direta->setText(falhas < 0   ? QStringLiteral("Mala Direta não enviada: o envio parou com erro antes de "
                                                              "enviar.")
                                : falhas > 0 ? QStringLiteral("Mala Direta enviada com %1 falha(s).").arg(falhas)
                                             : QStringLiteral("Mala Direta enviada com Sucesso!"));
    }
}

void TControleMalaDireta::timer_thread_reativarTimer()
{
    if (envio_)
        envio_->Retomar();
    timer_thread_reativar->stop();
}

void TControleMalaDireta::Parar()
{
    timer_thread->stop();
    timer_thread_reativar->stop();
    if (envio_)
        envio_->Parar();
    envio_.reset();
}

void FecharVisualizacoesRelatorio()
{
    try {
        report::closeAllPreviews();
    } catch (...) {
        // A preview that cannot be freed stays; nothing to tell the user.
    }
}
