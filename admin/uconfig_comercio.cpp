#include "admin/uconfig_comercio.h"
#include "services/sessao.h"

#include "frames/campos_senha.h"

#include "services/email.h"
#include "frames/formularios.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "frames/protocolo_pesquisa.h"
#include "services/rtf.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "frames/usenha_prevencao.h"
#include "platform/db/query.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/file_dialogs.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <type_traits>

namespace {

const QString Caption = QStringLiteral("Configurações do Sistema...");
const QString ClasseExportacao = QStringLiteral("Tfrmmov_exportacao_dados_entre_empresas");
const QString SobMedida = QStringLiteral("Base da Composição sob Medida");
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");
const QString MensagemPastaEspelho =
    QStringLiteral("O sistema está configurado para Executar o Espelho do Banco de Dados.") + CR + CR
    + QStringLiteral("Favor informar o endereço para salvar a Base de Dados do Espelhamento.");

QString chave(const QStringList& caminho)
{
    return caminho.join(QLatin1Char('|'));
}

// A control that options show and hide keeps its room while hidden.
void manterEspacoOculto(QWidget* w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// Columns the screen reads and writes besides those of its controls.
const QStringList& colunasExtras()
{
    static const QStringList c{QStringLiteral("CERTIFICADO_DIGITAL")};
    return c;
}

} // namespace

// ---- EditorTextoRico ---------------------------------------------------------

EditorTextoRico::EditorTextoRico(QWidget* pai) : QTextEdit(pai)
{
    setAcceptRichText(true);
    connect(this, &QTextEdit::textChanged, this, [this] { userChanged(); });
}

void EditorTextoRico::load()
{
    const db::Field f = field();
    const QSignalBlocker bloqueio(this);
    DocumentoDeRtf(f.isValid() && !f.isNull() ? f.asString() : QString(), *document());
    setPendingChange(false);
}

void EditorTextoRico::store()
{
    if (!hasPendingChange() || !field().isValid())
        return;
    writeText(document()->isEmpty() ? QString() : RtfDeDocumento(*document()));
}

void EditorTextoRico::focusOutEvent(QFocusEvent* evento)
{
    QTextEdit::focusOutEvent(evento);
    store();
}

// ---- The screen --------------------------------------------------------------

Tfrmconfig_comercio::Tfrmconfig_comercio(QWidget* pai) : ui::Screen(QStringLiteral("frmconfig_comercio"), pai)
{
    setObjectName(QStringLiteral("frmconfig_comercio"));
    setWindowTitle(Caption);
    resize(793, 593);
    TituloTelaAtiva = Caption;

    trparsis = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    QStringList colunas;
    for (const CampoConfig& c : CamposConfiguracao())
        colunas << c.coluna;
    colunas << colunasExtras();
    QStringList atribuicoes, selecionadas;
    for (const QString& c : colunas) {
        atribuicoes << QStringLiteral("%1 = :%1").arg(c);
        // Dates are kept as timestamps and shown as dates.
        const CampoConfig* campo = CampoConfiguracao(c);
        selecionadas << (campo && campo->tipo == TipoCampoConfig::Data ? QStringLiteral("CAST(%1 AS DATE) AS %1").arg(c) : c);
    }
    query1 = std::make_unique<db::EditableDataset>(
        *trparsis,
        QStringLiteral("SELECT EMPRESA, %1 FROM PARSIS WHERE EMPRESA = :EMPRESA").arg(selecionadas.join(QStringLiteral(", "))));
    query1->setModifySql(
        QStringLiteral("UPDATE PARSIS SET %1 WHERE EMPRESA = :OLD_EMPRESA").arg(atribuicoes.join(QStringLiteral(", "))));
    dsquery1 = new ui::DataSource(query1.get(), this);

    montar();
    // The form opener keeps the size the screen asks for: wide enough for
    // its widest tab.
    resize(qMax(width(), minimumSizeHint().width()), height());

    trparsis->ensureActive();
    dm->trgeral->ensureActive();
    TelaAtual = CodigoTelaSistema(formName());
    if (!BibliotecaSsl.trimmed().isEmpty()) {
        lbSslLib->setText(BibliotecaSsl);
        lbSslLib->setVisible(true);
    }
}

Tfrmconfig_comercio::~Tfrmconfig_comercio()
{
    // The controls go before the dataset they are bound to.
    delete pc;
    pc = nullptr;
}

QWidget* Tfrmconfig_comercio::pagina(const QStringList& caminho) const
{
    return paginas_.value(chave(caminho), nullptr);
}

void Tfrmconfig_comercio::montar()
{
    auto* principal = new QVBoxLayout(this);
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    principal->addWidget(pc, 1);
    abas_.insert(QString(), pc);

    // Pages: a scrolled column of lines, with the sub-tabs below when it has any.
    QHash<QString, QVBoxLayout*> corpos;
    for (const QStringList& caminho : AbasConfiguracao()) {
        const QStringList pai = caminho.mid(0, caminho.size() - 1);
        QTabWidget* abas = abas_.value(chave(pai), nullptr);
        if (!abas) {
            QWidget* paginaPai = paginas_.value(chave(pai));
            abas = new QTabWidget(paginaPai);
            // The page's own lines take what they need, the sub-tabs the rest.
            auto* layoutPai = static_cast<QVBoxLayout*>(paginaPai->layout());
            layoutPai->setStretch(0, 0);
            layoutPai->addWidget(abas, 1);
            abas_.insert(chave(pai), abas);
        }
        auto* paginaNova = new QWidget;
        auto* layoutPagina = new QVBoxLayout(paginaNova);
        auto* rolagem = new QScrollArea(paginaNova);
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        auto* corpo = new QWidget(rolagem);
        auto* layoutCorpo = new QVBoxLayout(corpo);
        layoutCorpo->setContentsMargins(4, 4, 4, 4);
        rolagem->setWidget(corpo);
        layoutPagina->addWidget(rolagem, 1);
        abas->addTab(paginaNova, caminho.last());
        paginas_.insert(chave(caminho), paginaNova);
        corpos.insert(chave(caminho), layoutCorpo);
        paginaNova->setProperty("rolagem", QVariant::fromValue<QWidget*>(rolagem));
    }
    for (const CampoConfig& campo : CamposConfiguracao())
        corpos.value(chave(campo.aba))->addWidget(criarLinha(campo));

    // What only some pages have.
    lbComposicaoSobMedida = new QLabel(
        QStringLiteral("- Esta Opção é Utilizada Somente para Clientes que Trabalham com Produtos sob Medida;\n"
                       "- Permite ao Usuário Informar Material não Cadastrado;\n"
                       "- Permite ao Usuário Informar o Valor do Material; "));
    static_cast<QBoxLayout*>(linha(QStringLiteral("TIPO_BASE_COMPOSICAO_PRODUTO"))->layout())->addWidget(lbComposicaoSobMedida);
    // Shown and hidden with the choice: its lines are kept either way, and
    // wrap within the row rather than widen the page.
    lbComposicaoSobMedida->setWordWrap(true);
    manterEspacoOculto(lbComposicaoSobMedida);

    lbSslLib = new QLabel;
    lbSslLib->setStyleSheet(QStringLiteral("color: red"));
    lbSslLib->setVisible(false);
    corpos.value(QStringLiteral("Certificado Digital"))->insertWidget(0, lbSslLib);

    auto* email = new QHBoxLayout;
    btnTestarConexao = new QPushButton(QStringLiteral("Testar Conexão"));
    btnEnviarEmailTeste = new QPushButton(QStringLiteral("Enviar e-mail de teste"));
    email->addWidget(btnTestarConexao);
    email->addWidget(btnEnviarEmailTeste);
    email->addStretch();
    corpos.value(QStringLiteral("Vendas|Mala Direta"))->addLayout(email);
    connect(btnTestarConexao, &QPushButton::clicked, this, [this] { TestarConexao(); });
    connect(btnEnviarEmailTeste, &QPushButton::clicked, this, [this] { EnviarEmailTeste(); });

    for (QVBoxLayout* corpo : corpos)
        corpo->addStretch();
    // A tab whose longest caption is wider than the form widens the form
    // instead of scrolling sideways (the widest fits a 1366-point display).
    for (QWidget* p : std::as_const(paginas_))
        if (auto* rolagem = qobject_cast<QScrollArea*>(p->property("rolagem").value<QWidget*>()))
            rolagem->setMinimumWidth(rolagem->widget()->minimumSizeHint().width()
                                     + rolagem->verticalScrollBar()->sizeHint().width() + 2 * rolagem->frameWidth());

    // Showing a tab with sub-tabs starts on its first one.
    for (auto it = abas_.begin(); it != abas_.end(); ++it) {
        QTabWidget* abas = it.value();
        connect(abas, &QTabWidget::currentChanged, this, [this, abas](int indice) {
            QWidget* p = abas->widget(indice);
            for (QTabWidget* filha : std::as_const(abas_))
                if (filha != abas && filha->parentWidget() == p)
                    for (int i = 0; i < filha->count(); ++i)
                        if (filha->isTabVisible(i)) {
                            filha->setCurrentIndex(i);
                            break;
                        }
        });
    }

    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"));
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnSair);
    principal->addLayout(botoes);

    // "Gravar" leaves the field being typed in first: a code its rule refused stops it there.
    declareAction(QStringLiteral("Gravar"), {[this](ui::Trigger) { Gravar(); }, btnGravar, 0, false, true});
    declareAction(QStringLiteral("Cancelar"), {[this](ui::Trigger) { Carregar(); }, btnCancelar});
    declareAction(QStringLiteral("Sair"), {[this](ui::Trigger) { close(); }, btnSair});
    declareButtonRole(btnSair, ButtonRole::ClosesWindow);
    declareAction(QStringLiteral("MostrarOcultos"),
                  {[this](ui::Trigger) { MostrarCamposOcultos(); }, nullptr, Qt::Key_F12, true});
}

namespace {

// The items of a list or radio group: stored by their text, or by the values the line gives.
template <class Controle>
void definirItens(Controle& c, const CampoConfig& campo)
{
    if (campo.valores.isEmpty()) {
        c.setTextItems(campo.itens);
        return;
    }
    QList<QPair<QString, QVariant>> itens;
    for (int i = 0; i < campo.itens.size(); ++i)
        itens.append({campo.itens[i], campo.valores.value(i)});
    c.setCodeItems(itens);
}

} // namespace

QWidget* Tfrmconfig_comercio::criarLinha(const CampoConfig& campo)
{
    auto* linhaNova = new QWidget;
    auto* layout = new QHBoxLayout(linhaNova);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto rotular = [&] {
        if (!campo.rotulo.isEmpty())
            layout->addWidget(new QLabel(campo.rotulo));
    };
    QWidget* controleNovo = nullptr;
    // A list or a radio group: the same items, stored alike.
    const auto escolha = [&](auto* c) {
        definirItens(*c, campo);
        c->bind(dsquery1, campo.coluna);
        connect(c, &std::remove_pointer_t<decltype(c)>::changedByUser, this, [this, col = campo.coluna] { regra(col); });
        controleNovo = c;
        layout->addWidget(c, 1);
    };
    switch (campo.tipo) {
    case TipoCampoConfig::Marcador: {
        auto* c = new ui::DataCheckBox(campo.rotulo);
        c->bind(dsquery1, campo.coluna);
        connect(c, &ui::DataCheckBox::changedByUser, this, [this, col = campo.coluna] { regra(col); });
        controleNovo = c;
        layout->addWidget(c);
        break;
    }
    case TipoCampoConfig::Escolha:
        rotular();
        escolha(new ui::DataComboBox);
        break;
    case TipoCampoConfig::GrupoRadio:
        escolha(new ui::DataRadioGroup(campo.rotulo));
        break;
    case TipoCampoConfig::Codigo: {
        if (!campo.rotulo.isEmpty())
            layout->addWidget(new QLabel(campo.rotulo));
        auto* c = new ui::DataCodeEdit;
        c->bind(dsquery1, campo.coluna);
        c->codeEdit()->setMaximumWidth(CodigoTexto(campo.cadastro) ? 160 : 90);
        c->descriptionEdit()->setToolTip(campo.descricao);
        c->descriptionEdit()->setPlaceholderText(campo.descricao);
        const QString col = campo.coluna;
        c->setLookup([this, col](ui::Trigger) { PesquisarCodigo(col); });
        const CadastroCodigo cad = CadastroDoCampo(campo.cadastro);
        if (!cad.classeCadastro.isEmpty())
            c->setOpenRegistration([this, classe = cad.classeCadastro] {
                AbrirFormulario(classe, nullptr, true);
                TituloTelaAtiva = Caption;
                TelaAtual = CodigoTelaSistema(formName());
            });
        connect(c, &ui::DataCodeEdit::left, this, [this, col] { SairCodigo(col); });
        controleNovo = c;
        layout->addWidget(c, 1);
        break;
    }
    case TipoCampoConfig::Imagem: {
        auto* c = new ui::DataImage;
        c->setFixedSize(160, 100);
        c->setFrameShape(QFrame::Box);
        c->bind(dsquery1, campo.coluna);
        btnLogomarca = new QToolButton;
        btnLogomarca->setText(QStringLiteral("..."));
        connect(btnLogomarca, &QToolButton::clicked, this, [this] {
            const QString arquivo = escolherArquivo(QStringLiteral("Bitmaps (*.bmp)"), QString(), false);
            if (!arquivo.isEmpty())
                CarregarLogomarca(arquivo);
        });
        controleNovo = c;
        layout->addWidget(c);
        layout->addWidget(btnLogomarca);
        layout->addStretch();
        break;
    }
    case TipoCampoConfig::TextoRico: {
        auto* editorLayout = new QVBoxLayout;
        auto* barra = new QToolBar;
        auto* c = new EditorTextoRico;
        c->bind(dsquery1, campo.coluna);
        auto* fonte = new QFontComboBox;
        auto* tamanho = new QSpinBox;
        tamanho->setRange(6, 72);
        tamanho->setValue(10);
        barra->addWidget(fonte);
        barra->addWidget(tamanho);
        const auto aplicar = [c](const std::function<void(QTextCharFormat&)>& mudar) {
            QTextCharFormat f;
            mudar(f);
            QTextCursor cursor = c->textCursor();
            if (cursor.hasSelection())
                cursor.mergeCharFormat(f);
            c->mergeCurrentCharFormat(f);
        };
        connect(fonte, &QFontComboBox::currentFontChanged, c,
                [aplicar](const QFont& f) { aplicar([&](QTextCharFormat& cf) { cf.setFontFamilies({f.family()}); }); });
        connect(tamanho, &QSpinBox::valueChanged, c,
                [aplicar](int t) { aplicar([&](QTextCharFormat& cf) { cf.setFontPointSize(t); }); });
        const auto alternar = [&](const QString& texto, const std::function<void(QTextCharFormat&, bool)>& mudar) {
            QAction* a = barra->addAction(texto);
            a->setCheckable(true);
            connect(a, &QAction::toggled, c, [aplicar, mudar](bool on) { aplicar([&](QTextCharFormat& cf) { mudar(cf, on); }); });
        };
        alternar(QStringLiteral("N"), [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
        alternar(QStringLiteral("I"), [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
        alternar(QStringLiteral("S"), [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
        const auto alinhar = [&](const QString& texto, Qt::Alignment a) {
            connect(barra->addAction(texto), &QAction::triggered, c, [c, a] { c->setAlignment(a); });
        };
        alinhar(QStringLiteral("Esquerda"), Qt::AlignLeft);
        alinhar(QStringLiteral("Centro"), Qt::AlignHCenter);
        alinhar(QStringLiteral("Direita"), Qt::AlignRight);
        QAction* marcadores = barra->addAction(QStringLiteral("Marcadores"));
        marcadores->setCheckable(true);
        connect(marcadores, &QAction::toggled, c, [c](bool on) {
            QTextCursor cursor = c->textCursor();
            if (on) {
                cursor.createList(QTextListFormat::ListDisc);
            } else if (QTextList* l = cursor.currentList()) {
                l->remove(cursor.block());
                QTextBlockFormat b = cursor.blockFormat();
                b.setIndent(0);
                cursor.setBlockFormat(b);
            }
        });
        editorLayout->addWidget(barra);
        editorLayout->addWidget(c, 1);
        layout->addLayout(editorLayout, 1);
        controleNovo = c;
        // Enter breaks the line in the formatted text instead of moving on.
        for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
            keys().addAction({tecla, Qt::NoModifier, [c] { c->textCursor().insertBlock(); }, false, c});
        break;
    }
    case TipoCampoConfig::SenhaSupervisor: {
        rotular();
        auto* c = new QLineEdit;
        c->setEchoMode(QLineEdit::Password);
        c->setMaxLength(15);
        c->setToolTip(QStringLiteral("Deixe em branco para manter a senha atual."));
        senhaPrevencao_ = c;
        controleNovo = c;
        layout->addWidget(c, 1);
        break;
    }
    default: {
        rotular();
        auto* c = new ui::DataLineEdit;
        c->bind(dsquery1, campo.coluna);
        // No shorter limit than the column's: a password this station could
        // not open stays in its field sealed, and is written back whole.
        if (campo.tipo == TipoCampoConfig::Senha)
            c->setEchoMode(QLineEdit::Password);
        const auto coluna = parsis::colunaPorNome(campo.coluna);
        if (coluna && parsis::Colunas[static_cast<size_t>(*coluna)].tipo == parsis::TipoColuna::Duplo) {
            c->setDisplayFormat(QStringLiteral("#,##0.00"));
            c->setEditFormat(QStringLiteral("0.00"));
        }
        controleNovo = c;
        layout->addWidget(c, 1);
        if (campo.tipo == TipoCampoConfig::Pasta) {
            auto* botao = new QToolButton;
            botao->setText(QStringLiteral("..."));
            connect(botao, &QToolButton::clicked, this, [this, c] {
                const QString pasta = ui::getExistingDirectory(this, QString(), c->text());
                if (pasta.isEmpty())
                    return;
                c->setFocus();
                c->setText(pasta);
                emit c->textEdited(pasta);
                c->store();
            });
            layout->addWidget(botao);
        }
        if (campo.coluna == QLatin1String("HISTORICO_MATERIAL_QTD_DIAS"))
            layout->addWidget(new QLabel(QStringLiteral(" dias no historico do material.")));
        if (campo.coluna == QLatin1String("CASAS_DECIMAIS_CUBAGEM"))
            connect(c, &ui::DataLineEdit::left, this, [this] { SairCasasDecimaisCubagem(); });
        if (campo.coluna == QLatin1String("DIRETORIO_ESPELHO_BANCO_DADOS"))
            connect(c, &ui::DataLineEdit::left, this, [this] { SairDiretorioEspelho(); });
        if (campo.coluna == QLatin1String("CERTIFICADO_NOME_ARQUIVO")) {
            btnCarregarCertificado = new QToolButton;
            btnCarregarCertificado->setText(QStringLiteral("Carregar"));
            btnCarregarCertificado->setToolTip(QStringLiteral("Buscar certificado digital para salvar no banco de dados"));
            btnSalvarCertificado = new QToolButton;
            btnSalvarCertificado->setText(QStringLiteral("Salvar"));
            btnSalvarCertificado->setToolTip(QStringLiteral("Salvar certificado digital no computador"));
            layout->addWidget(btnCarregarCertificado);
            layout->addWidget(btnSalvarCertificado);
            connect(btnCarregarCertificado, &QToolButton::clicked, this, [this] {
                const QString arquivo = escolherArquivo(QStringLiteral("PFX (*.pfx)"), QString(), false);
                if (!arquivo.isEmpty())
                    CarregarCertificado(arquivo);
            });
            connect(btnSalvarCertificado, &QToolButton::clicked, this, [this] {
                if (valor(QStringLiteral("CERTIFICADO_NOME_ARQUIVO")).trimmed().isEmpty())
                    return;
                const QString arquivo =
                    escolherArquivo(QStringLiteral("PFX (*.pfx)"), valor(QStringLiteral("CERTIFICADO_NOME_ARQUIVO")), true);
                if (!arquivo.isEmpty())
                    SalvarCertificado(arquivo);
            });
        }
        if (campo.coluna == QLatin1String("CERTIFICADO_NUMERO_SERIE")) {
            btnProcurarCertificado = new QPushButton(QStringLiteral("Procurar"));
            layout->addWidget(btnProcurarCertificado);
            connect(btnProcurarCertificado, &QPushButton::clicked, this, [this] { ProcurarCertificado(); });
        }
        break;
    }
    }
    controleNovo->setObjectName(campo.coluna.toLower());
    controles_.insert(campo.coluna, controleNovo);
    linhas_.insert(campo.coluna, linhaNova);
    return linhaNova;
}

QWidget* Tfrmconfig_comercio::controle(const QString& coluna) const
{
    return controles_.value(coluna.toUpper(), nullptr);
}

QWidget* Tfrmconfig_comercio::linha(const QString& coluna) const
{
    return linhas_.value(coluna.toUpper(), nullptr);
}

QWidget* Tfrmconfig_comercio::campoFoco(const QString& coluna) const
{
    QWidget* c = controle(coluna);
    if (auto* codigo = qobject_cast<ui::DataCodeEdit*>(c))
        return codigo->codeEdit();
    return c;
}

bool Tfrmconfig_comercio::abaVisivel(const QStringList& caminho) const
{
    for (int n = 1; n <= caminho.size(); ++n) {
        const QStringList parte = caminho.mid(0, n);
        QTabWidget* abas = abas_.value(chave(parte.mid(0, n - 1)));
        if (!abas || !abas->isTabVisible(abas->indexOf(pagina(parte))))
            return false;
    }
    return true;
}

QStringList Tfrmconfig_comercio::abaAtual() const
{
    QStringList caminho;
    QTabWidget* abas = pc;
    while (abas) {
        QWidget* atual = abas->currentWidget();
        if (!atual)
            break;
        caminho << abas->tabText(abas->currentIndex());
        abas = abas_.value(chave(caminho), nullptr);
    }
    return caminho;
}

void Tfrmconfig_comercio::mostrarAba(const QStringList& caminho)
{
    for (int n = 1; n <= caminho.size(); ++n) {
        const QStringList parte = caminho.mid(0, n);
        if (QTabWidget* abas = abas_.value(chave(parte.mid(0, n - 1))))
            abas->setCurrentWidget(pagina(parte));
    }
}

// ---- Values --------------------------------------------------------------------

// The passwords of outside services, kept sealed in the row.
const QStringList Tfrmconfig_comercio::ColunasSenhaServico = {
    QStringLiteral("CERTIFICADO_SENHA"), QStringLiteral("EMAIL_SENHA"), QStringLiteral("NFE_FTP_SENHA")};

bool Tfrmconfig_comercio::marcado(const QString& coluna) const
{
    auto* c = qobject_cast<QCheckBox*>(controle(coluna));
    return c && c->isChecked();
}

QString Tfrmconfig_comercio::valor(const QString& coluna) const
{
    if (!query1->isActive())
        return {};
    const db::Field f = query1->field(coluna);
    return f.asString();
}

void Tfrmconfig_comercio::editar()
{
    if (query1->isActive() && !query1->isEditing())
        query1->edit();
}

void Tfrmconfig_comercio::definir(const QString& coluna, const QVariant& v)
{
    editar();
    query1->field(coluna).setValue(v);
}

void Tfrmconfig_comercio::mostrar(const QString& coluna, bool visivel)
{
    if (QWidget* l = linha(coluna))
        l->setVisible(visivel);
}

void Tfrmconfig_comercio::mostrarDependente(const QString& coluna, bool visivel)
{
    // Its room stays while it is hidden: the rows below never move.
    if (QWidget* l = linha(coluna))
        manterEspacoOculto(l);
    mostrar(coluna, visivel);
}

void Tfrmconfig_comercio::habilitar(const QString& coluna, bool habilitado)
{
    if (QWidget* l = linha(coluna))
        l->setEnabled(habilitado);
}

// ---- Rules between options ---------------------------------------------------

// Runs when the user changes a check box or a list (wired in criarLinha).
void Tfrmconfig_comercio::regra(const QString& coluna)
{
    const bool m = marcado(coluna);
    if (coluna == QLatin1String("GERA_CODIGO_BARRA")) {
        mostrarDependente(QStringLiteral("PREFIXO_CODIGO_BARRA_EAN_13"), m);
    } else if (coluna == QLatin1String("GERA_SPED_FISCAL") || coluna == QLatin1String("GERA_SPED_PIS_COFINS")) {
        const QStringList sub{QStringLiteral("SPED Fiscal"),
                              coluna == QLatin1String("GERA_SPED_FISCAL") ? QStringLiteral("Fiscal") : QStringLiteral("PIS/COFINS")};
        QTabWidget* abas = abas_.value(QStringLiteral("SPED Fiscal"));
        abas->setTabVisible(abas->indexOf(pagina(sub)), m);
    } else if (coluna == QLatin1String("UTILIZA_NFE") || coluna == QLatin1String("NFE_FTP_ENVIAR")) {
        const bool nfe = marcado(QStringLiteral("UTILIZA_NFE"));
        mostrarDependente(QStringLiteral("UTILIZA_NFE_VERSAO_2_0"), nfe);
        for (const char* c : {"QTD_COPIAS_NFE", "IMPRIMIR_FONE_NFE", "ENVIAR_EMAIL_NFE_REPRESENTANTE",
                              "ENVIAR_COPIA_NFE_POR_EMAIL", "ENDERECO_COPIA_NFE_POR_EMAIL", "LISTAR_FATURA_AVISTA_XML_NFE"})
            habilitar(QString::fromLatin1(c), nfe);
    } else if (coluna == QLatin1String("UTILIZA_VALOR_FRETE_UNITARIO")) {
        mostrarDependente(QStringLiteral("DESCONTA_VALOR_FRETE_PRODUTO"), m);
    } else if (coluna == QLatin1String("USA_COMPOSICAO_TECNICA_PRODUTO")
               || coluna == QLatin1String("TIPO_BASE_COMPOSICAO_PRODUTO")) {
        const bool composicao = marcado(QStringLiteral("USA_COMPOSICAO_TECNICA_PRODUTO"));
        habilitar(QStringLiteral("USA_COR_PRODUTO_COMPOSICAO"), composicao);
        mostrarDependente(QStringLiteral("TIPO_BASE_COMPOSICAO_PRODUTO"), composicao);
        lbComposicaoSobMedida->setVisible(
            composicao && qobject_cast<QComboBox*>(controle(QStringLiteral("TIPO_BASE_COMPOSICAO_PRODUTO")))->currentText() == SobMedida);
    } else if (coluna == QLatin1String("SOMAR_IMPOSTOS_PRIMEIRA_PARCELA")) {
        habilitar(QStringLiteral("GERA_PARCELA_UNICA_IMPOSTOS_NF"), !m);
        habilitar(QStringLiteral("PRAZO_PARCELA_UNICA_IMPOSTOS_NF"), !m);
        if (m) {
            definir(QStringLiteral("GERA_PARCELA_UNICA_IMPOSTOS_NF"), QStringLiteral("1"));
            definir(QStringLiteral("PRAZO_PARCELA_UNICA_IMPOSTOS_NF"), QVariant());
        }
    } else if (coluna == QLatin1String("GERA_PARCELA_UNICA_IMPOSTOS_NF")) {
        habilitar(QStringLiteral("SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"), !m);
        if (m)
            definir(QStringLiteral("SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"), QStringLiteral("1"));
    } else if (coluna == QLatin1String("USA_BOLETO") || coluna == QLatin1String("OPCAO_BOLETO_BANCARIO")
               || coluna == QLatin1String("EMAIL_TIPO_CRIPTOGRAFIA")) {
        const bool boleto = marcado(QStringLiteral("USA_BOLETO"));
        const bool windows = valor(QStringLiteral("OPCAO_BOLETO_BANCARIO")) == QLatin1String("WINDOWS");
        mostrarDependente(QStringLiteral("OPCAO_BOLETO_BANCARIO"), boleto);
        habilitar(QStringLiteral("OPCAO_BOLETO_BANCARIO"), boleto);
        mostrarDependente(QStringLiteral("TIPO_IMPRESSAO_BOLETO_BANCARIO"), boleto && !windows);
        habilitar(QStringLiteral("TIPO_IMPRESSAO_BOLETO_BANCARIO"), boleto && !windows);
    } else if (coluna == QLatin1String("BAIXAR_PAGAR_DEVOLUCAO_COMPRA")) {
        mostrarDependente(QStringLiteral("FORMA_PAGTO_DEVOLUCAO_COMPRA"), m);
    } else if (coluna == QLatin1String("UTILIZA_IMPRESSORA_CHEQUE")) {
        mostrarDependente(QStringLiteral("IMPRIME_CHEQUE_NO_LANCAMENTO"), m);
        habilitar(QStringLiteral("PORTA_COMUNICACAO_CHEQUE"), m);
        habilitar(QStringLiteral("MODELO_IMPRESSORA_CHEQUE"), m);
    } else if (coluna == QLatin1String("EXECUTA_ESPELHO_BANCO_DADOS")) {
        mostrarDependente(QStringLiteral("DIRETORIO_ESPELHO_BANCO_DADOS"), m);
    } else {
        // Pairs of options that exclude each other.
        static const QList<QPair<QString, QString>> pares{
            {QStringLiteral("NAO_GERAR_TITULO_QUEBRADO"), QStringLiteral("NAO_GERAR_TITULO_QUEBRADO_FIM")},
            {QStringLiteral("CALCULA_PC_PRODUTO_SUBCONJUNTO"), QStringLiteral("UTILIZA_PC_PRODUTO_SUBCONJUNTO")},
            {QStringLiteral("UTILIZA_EMPRESA_ESPELHO_DADOS"), QStringLiteral("SEPARA_ESPELHAMENTO_EMPRESA")},
        };
        for (const auto& [a, b] : pares) {
            if (coluna != a && coluna != b)
                continue;
            if (m)
                definir(coluna == a ? b : a, QStringLiteral("1"));
            if (a == QLatin1String("UTILIZA_EMPRESA_ESPELHO_DADOS"))
                mostrarDependente(QStringLiteral("EMPRESA_ESPELHO_BANCO_DADOS"), marcado(a) || marcado(b));
        }
    }
}

void Tfrmconfig_comercio::aplicarRegrasIniciais()
{
    for (const char* c : {"GERA_CODIGO_BARRA", "GERA_SPED_FISCAL", "GERA_SPED_PIS_COFINS", "UTILIZA_VALOR_FRETE_UNITARIO",
                          "USA_COMPOSICAO_TECNICA_PRODUTO", "USA_BOLETO", "BAIXAR_PAGAR_DEVOLUCAO_COMPRA",
                          "EXECUTA_ESPELHO_BANCO_DADOS"})
        regra(QString::fromLatin1(c));
    // NF-e: on showing, options 03 and 14 and the address start enabled.
    const bool nfe = marcado(QStringLiteral("UTILIZA_NFE"));
    mostrarDependente(QStringLiteral("UTILIZA_NFE_VERSAO_2_0"), nfe);
    for (const char* c : {"QTD_COPIAS_NFE", "IMPRIMIR_FONE_NFE", "ENVIAR_EMAIL_NFE_REPRESENTANTE"})
        habilitar(QString::fromLatin1(c), nfe);
    for (const char* c : {"ENVIAR_COPIA_NFE_POR_EMAIL", "ENDERECO_COPIA_NFE_POR_EMAIL", "LISTAR_FATURA_AVISTA_XML_NFE"})
        habilitar(QString::fromLatin1(c), true);
    // Billing option 10 and invoice option 11.
    const bool somar = marcado(QStringLiteral("SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"));
    const bool unica = marcado(QStringLiteral("GERA_PARCELA_UNICA_IMPOSTOS_NF"));
    habilitar(QStringLiteral("GERA_PARCELA_UNICA_IMPOSTOS_NF"), !(somar && !unica));
    habilitar(QStringLiteral("PRAZO_PARCELA_UNICA_IMPOSTOS_NF"), !(somar && !unica));
    habilitar(QStringLiteral("SOMAR_IMPOSTOS_PRIMEIRA_PARCELA"), !(somar && !unica) ? !unica : true);
    // The cheque printer's fields start visible and enabled.
    mostrarDependente(QStringLiteral("IMPRIME_CHEQUE_NO_LANCAMENTO"), true);
    habilitar(QStringLiteral("PORTA_COMUNICACAO_CHEQUE"), true);
    habilitar(QStringLiteral("MODELO_IMPRESSORA_CHEQUE"), true);
    mostrarDependente(QStringLiteral("EMPRESA_ESPELHO_BANCO_DADOS"),
            marcado(QStringLiteral("UTILIZA_EMPRESA_ESPELHO_DADOS")) || marcado(QStringLiteral("SEPARA_ESPELHAMENTO_EMPRESA")));
}

// ---- Show, load, close -------------------------------------------------------

void Tfrmconfig_comercio::screenShown()
{
    const bool aceita = SenhaSupervisorConfiguracao ? SenhaSupervisorConfiguracao() : SolicitarSenhaSupervisor();
    if (!aceita) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    Carregar();
    // The version and the supervisor password wait for F12.
    mostrar(QStringLiteral("VERSAO"), false);
    mostrar(QStringLiteral("SENHA_PREVENCAO"), false);
    verificarDireitoExportacao();
    mostrarAba({QStringLiteral("Geral")});
}

void Tfrmconfig_comercio::Carregar()
{
    carregando_ = true;
    codigosRecusados_.clear();
    if (query1->isActive()) {
        if (query1->isEditing())
            query1->cancel();
        query1->close();
    }
    trparsis->ensureActive();
    query1->setInt("EMPRESA", EmpresaAtual);
    query1->open();
    if (query1->isEmpty()) {
        carregando_ = false;
        MensagemAtencao(QStringLiteral("Empresa %1 não encontrada nos parâmetros do sistema.").arg(EmpresaAtual), true);
    }
    query1->edit();
    for (const QString& coluna : ColunasSenhaServico)
        AbrirSenhaGuardada(*query1, *dsquery1, coluna);
    senhaPrevencao_->clear();
    atualizarDescricoes();
    aplicarRegrasIniciais();
    carregando_ = false;
    mostrarAba({QStringLiteral("Geral")});
    if (QWidget* c = controle(QStringLiteral("GERA_SINTEGRA")))
        c->setFocus();
}

void Tfrmconfig_comercio::screenClosing()
{
    if (query1->isActive()) {
        if (query1->isEditing())
            query1->cancel();
        query1->close();
    }
    if (trparsis->isActive())
        trparsis->rollback();
    if (dm) {
        dm->AbrirParametrosEmpresa();
        ReiniciarEstadoSessao({MudancaSessao::Parametros, EmpresaAtual, UsuarioAtual});
    }
}

void Tfrmconfig_comercio::MostrarCamposOcultos()
{
    mostrar(QStringLiteral("VERSAO"), true);
    mostrar(QStringLiteral("SENHA_PREVENCAO"), true);
}

void Tfrmconfig_comercio::verificarDireitoExportacao()
{
    dm->trgeral->ensureActive();
    db::Query q(*dm->trgeral,
                QStringLiteral("SELECT P.CONSULTAR FROM PRIVILEGIO P "
                               "INNER JOIN USUARIO_SISTEMA U ON (U.EMPRESA = P.EMPRESA AND U.CADASTRO = P.USUARIO) "
                               "INNER JOIN TELA_SISTEMA T ON (T.CADASTRO = P.TELA) "
                               "WHERE P.EMPRESA = :EMPRESA AND P.USUARIO = :USUARIO AND T.NAME_FORM = :NAME_FORM"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("USUARIO", UsuarioAtual);
    q.setString("NAME_FORM", NomeFormulario(ClasseExportacao));
    q.open();
    bool pode = false;
    for (q.first(); !q.eof(); q.next())
        pode = pode || q.field("CONSULTAR").asString() == QLatin1String("2");
    mostrar(QStringLiteral("EMPRESA_DESTINO_EXPORTACAO"), pode);
}

// ---- Code fields -------------------------------------------------------------

QString Tfrmconfig_comercio::descricaoCodigo(const CampoConfig& campo, const QVariant& codigo, QString* tipoBaixa)
{
    const CadastroCodigo cad = CadastroDoCampo(campo.cadastro);
    if (!tabelaExiste_.contains(cad.tabela))
        tabelaExiste_.insert(cad.tabela, TabelaExiste(cad.tabela));
    if (!tabelaExiste_.value(cad.tabela))
        return {};
    dm->trgeral->ensureActive();
    if (tipoBaixa) {
        // Payment forms whose kind matters: the kind comes with the name.
        db::Query q(*dm->trgeral, QStringLiteral("SELECT DESCRICAO, TIPO_BAIXA FROM FORMA_PAGAMENTO "
                                                 "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CODIGO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CODIGO", codigo.toInt());
        q.open();
        if (q.isEmpty())
            return {};
        *tipoBaixa = q.field("TIPO_BAIXA").asString();
        return q.field("DESCRICAO").asString();
    }
    if (cad.codigoTexto)
        return BuscarCadastroTexto(*dm->trgeral, cad, codigo.toString()).value_or(QString());
    const auto linhaCadastro = BuscarCadastro(*dm->trgeral, cad, codigo.toInt());
    return linhaCadastro ? linhaCadastro->nome : QString();
}

void Tfrmconfig_comercio::atualizarDescricao(const CampoConfig& campo)
{
    auto* c = qobject_cast<ui::DataCodeEdit*>(controle(campo.coluna));
    const QString codigo = valor(campo.coluna).trimmed();
    c->setDescriptionText(codigo.isEmpty() ? QString() : descricaoCodigo(campo, codigo));
}

void Tfrmconfig_comercio::atualizarDescricoes()
{
    for (const CampoConfig& campo : CamposConfiguracao())
        if (campo.tipo == TipoCampoConfig::Codigo)
            atualizarDescricao(campo);
}

void Tfrmconfig_comercio::SairCodigo(const QString& coluna)
{
    const CampoConfig* campo = CampoConfiguracao(coluna);
    auto* c = qobject_cast<ui::DataCodeEdit*>(controle(coluna));
    if (!campo || !c)
        return;
    QString typed = c->codeEdit()->text().trimmed();
    // An account typed as its digits alone is the chart's code with its points.
    if (campo->cadastro == CadastroConfig::PlanoContas && !typed.isEmpty()
        && std::all_of(typed.begin(), typed.end(), [](QChar ch) { return ch.isDigit(); })) {
        const ui::EditMask mascara(MascaraPlanoContas);
        const QString editado = mascara.toEditText(typed);
        if (mascara.isComplete(editado) && !descricaoCodigo(*campo, mascara.toStored(editado)).isEmpty()) {
            typed = mascara.toStored(editado);
            definir(coluna, typed);
            c->codeEdit()->load();
        }
    }
    QVariant codigo;
    if (CodigoTexto(campo->cadastro)) {
        codigo = typed;
    } else {
        bool ok = false;
        const int n = (QStringLiteral("0") + typed).toInt(&ok);
        codigo = ok ? n : 0;
    }
    const bool formaContabil = campo->cadastro == CadastroConfig::FormaPagamentoContabil
                               || campo->cadastro == CadastroConfig::FormaPagamentoDevolucao;
    QString tipoBaixa;
    const QString descricao = descricaoCodigo(*campo, codigo, formaContabil ? &tipoBaixa : nullptr);
    const bool achou = !typed.isEmpty() && (!descricao.isEmpty() || !tipoBaixa.isEmpty());
    const auto limpar = [&] {
        definir(coluna, QVariant());
        c->setDescriptionText(QString());
    };
    codigosRecusados_.remove(coluna);
    if (campo->cadastro == CadastroConfig::FormaPagamentoContabil && achou
        && tipoBaixa == QLatin1String("Financeiro")) {
        limpar();
        MensagemAtencao(QStringLiteral("Somente é possível utilizar Formas de Pagamento do Tipo \"Contábil\". Verifique..."));
        return;
    }
    if (campo->cadastro == CadastroConfig::FormaPagamentoDevolucao && !typed.isEmpty()
        && (!achou || tipoBaixa != QStringLiteral("Contábil"))) {
        limpar();
        MensagemAtencao(QStringLiteral("A Forma de Pagamento não é do tipo Contábil. Verifique..."));
        return;
    }
    if (typed.isEmpty()) {
        limpar();
        return;
    }
    if (!achou) {
        // Refused where it was typed, the typing kept: the save reads it again.
        c->setDescriptionText(QString());
        codigosRecusados_.insert(coluna);
        RecusarCodigoDigitado(c->codeEdit(), mensagemCodigoInexistente(*campo, typed));
        return;
    }
    c->setDescriptionText(descricao);
}

QString Tfrmconfig_comercio::mensagemCodigoInexistente(const CampoConfig& campo, const QString& codigo) const
{
    const bool abreCadastro = !CadastroDoCampo(campo.cadastro).classeCadastro.isEmpty();
    return MensagemCodigoInexistente(campo.rotulo.isEmpty() ? campo.descricao : campo.rotulo, codigo, abreCadastro);
}

bool Tfrmconfig_comercio::codigosCadastrados()
{
    // A code refused where it was typed (a stored one is written back as it was).
    for (const CampoConfig& campo : CamposConfiguracao()) {
        if (!codigosRecusados_.contains(campo.coluna))
            continue;
        const QString codigo = valor(campo.coluna).trimmed();
        const QVariant chave = CodigoTexto(campo.cadastro) ? QVariant(codigo) : QVariant(codigo.toInt());
        if (codigo.isEmpty() || !descricaoCodigo(campo, chave).isEmpty()) {
            codigosRecusados_.remove(campo.coluna);
            continue;
        }
        recusarGravacao(mensagemCodigoInexistente(campo, codigo), campo.coluna);
        return false;
    }
    return true;
}

void Tfrmconfig_comercio::PesquisarCodigo(const QString& coluna)
{
    const CampoConfig* campo = CampoConfiguracao(coluna);
    auto* c = qobject_cast<ui::DataCodeEdit*>(controle(coluna));
    if (!campo || !c)
        return;
    const CadastroCodigo cad = CadastroDoCampo(campo->cadastro);
    PedidoPesquisa pedido;
    pedido.modo = CodigoTexto(campo->cadastro) && campo->cadastro == CadastroConfig::PlanoContas ? QStringLiteral("s")
                                                                                                 : QStringLiteral("n");
    pedido.indiceNome = cad.indiceNome;
    pedido.indiceAlternativo = cad.indiceAlternativo;
    pedido.texto = cad.textoPesquisaNome ? c->descriptionText() : c->codeEdit()->text();
    if (campo->cadastro == CadastroConfig::FormaPagamentoContabil)
        pedido.filtro.condicoes.append({QStringLiteral("TIPO_BAIXA"), QStringLiteral("="), QStringLiteral("Contábil")});
    const RespostaPesquisa resposta = Pesquisar(pedido, [classe = cad.classeConsulta] { AbrirFormulario(classe, nullptr, true); });
    TituloTelaAtiva = Caption;
    QVariant codigo;
    if (CodigoTexto(campo->cadastro)) {
        const QString t = resposta.texto.trimmed();
        if (t.isEmpty() || t.size() > TamanhoCodigoTexto(campo->cadastro))
            return;
        codigo = t;
    } else {
        if (!resposta.escolheu())
            return;
        codigo = resposta.codigo;
    }
    const QString descricao = descricaoCodigo(*campo, codigo);
    if (descricao.isEmpty()) {
        definir(coluna, QVariant());
        c->setDescriptionText(QString());
    } else {
        definir(coluna, codigo);
        c->setDescriptionText(descricao);
    }
}

// ---- Leave checks ------------------------------------------------------------

void Tfrmconfig_comercio::SairCasasDecimaisCubagem()
{
    auto* c = qobject_cast<ui::DataLineEdit*>(controle(QStringLiteral("CASAS_DECIMAIS_CUBAGEM")));
    bool ok = false;
    const int n = c->text().trimmed().toInt(&ok);
    int ajustado = n;
    if (!ok)
        ajustado = 5;
    else if (n > 10)
        ajustado = 10;
    else if (n < 0)
        ajustado = 0;
    if (ok && ajustado == n && valor(QStringLiteral("CASAS_DECIMAIS_CUBAGEM")) == QString::number(n))
        return;
    definir(QStringLiteral("CASAS_DECIMAIS_CUBAGEM"), ajustado);
    if (ok && n > 10)
        MensagemAtencao(QStringLiteral("A Cubagem deve ter no máximo 10 casas decimais."));
}

bool Tfrmconfig_comercio::SairDiretorioEspelho()
{
    if (!valor(QStringLiteral("DIRETORIO_ESPELHO_BANCO_DADOS")).trimmed().isEmpty())
        return true;
    MensagemAtencao(MensagemPastaEspelho);
    if (QWidget* c = controle(QStringLiteral("DIRETORIO_ESPELHO_BANCO_DADOS")))
        QTimer::singleShot(0, c, [c] { c->setFocus(); });
    return false;
}

// ---- Save --------------------------------------------------------------------

bool Tfrmconfig_comercio::focarFalha(const QString& coluna)
{
    if (const CampoConfig* campo = CampoConfiguracao(coluna))
        mostrarAba(campo->aba);
    if (QWidget* c = campoFoco(coluna))
        c->setFocus();
    return false;
}

QString Tfrmconfig_comercio::OndeInformar(const QString& coluna)
{
    const CampoConfig* campo = CampoConfiguracao(coluna);
    if (!campo)
        return {};
    QString rotulo = campo->rotulo.trimmed();
    while (rotulo.endsWith(QLatin1Char(':')) || rotulo.endsWith(QLatin1Char('.')))
        rotulo.chop(1);
    rotulo = rotulo.trimmed();
    if (rotulo.isEmpty())
        return QStringLiteral("Campo") + NaTela(campo->aba, Caption) + QLatin1Char('.');
    return QStringLiteral("Campo ") + OndeSeConfigura({{rotulo, {}, {}, campo->aba, Caption}}) + QLatin1Char('.');
}

bool Tfrmconfig_comercio::recusarGravacao(const QString& mensagem, const QString& coluna)
{
    // The check may fail on a tab other than the one in view: the message
    // says where the field is before the screen takes the user there.
    MensagemAtencao(mensagem + CR + CR + OndeInformar(coluna));
    return focarFalha(coluna);
}

bool Tfrmconfig_comercio::verificarGravacao()
{
    const auto ativo = [this](const char* c) { return valor(QString::fromLatin1(c)) == QLatin1String("2"); };
    const auto texto = [this](const char* c) { return valor(QString::fromLatin1(c)); };
    // A required field left empty (a number: left 0).
    const auto faltando = [this](bool vazio, const QString& rotulo, const char* coluna) {
        if (vazio)
            recusarGravacao(MensagemCampoObrigatorio(rotulo), QString::fromLatin1(coluna));
        return vazio;
    };
    if (ativo("GERA_CODIGO_BARRA")
        && faltando(texto("PREFIXO_CODIGO_BARRA_EAN_13").toDouble() == 0.0, QStringLiteral("Prefixo do Código de Barra EAN-13"),
                    "PREFIXO_CODIGO_BARRA_EAN_13"))
        return false;
    if (ativo("GERA_SPED_FISCAL")) {
        if (faltando(texto("INDICADOR_PERIODO_APURACAO_IPI").trimmed().isEmpty(),
                     QStringLiteral("Indicador do Período de Apuração do IPI"), "INDICADOR_PERIODO_APURACAO_IPI"))
            return false;
        if (faltando(texto("PLANO_CONTAS_ESTOQUE_PRODUTO").trimmed().isEmpty(),
                     QStringLiteral("Plano de Contas da Conta Estoque de Produtos"), "PLANO_CONTAS_ESTOQUE_PRODUTO"))
            return false;
    }
    if (ativo("GERA_PARCELA_UNICA_IMPOSTOS_NF")
        && faltando(texto("PRAZO_PARCELA_UNICA_IMPOSTOS_NF").trimmed().isEmpty(), QStringLiteral("Prazo Vencimento Impostos"),
                    "PRAZO_PARCELA_UNICA_IMPOSTOS_NF"))
        return false;
    {
        // The text of "Gera no Dia" as typed, read as a number after a leading "0".
        const QString digitado = qobject_cast<QLineEdit*>(controle(QStringLiteral("DIA_VENCIMENTO_REPRESENTANTE")))->text().trimmed();
        bool ok = false;
        const int dia = (QStringLiteral("0") + digitado).toInt(&ok);
        if (ok && dia >= 29)
            return recusarGravacao(
                QStringLiteral("O Dia do Vencimento da Comissão do Representante não pode ser maior que 28. Verifique..."),
                QStringLiteral("DIA_VENCIMENTO_REPRESENTANTE"));
        if (!ok || dia <= 0)
            return recusarGravacao(
                QStringLiteral("Dia do Vencimento da Comissão do Representante não Informado ou Inválido. Verifique..."),
                QStringLiteral("DIA_VENCIMENTO_REPRESENTANTE"));
    }
    if (!texto("CERTIFICADO_NOME_ARQUIVO").trimmed().isEmpty()) {
        if (texto("CERTIFICADO_SENHA").isEmpty()) {
            focarFalha(QStringLiteral("CERTIFICADO_SENHA"));
            MensagemAtencao(QStringLiteral("Informe a senha do certificado digital.") + CR + CR
                            + OndeInformar(QStringLiteral("CERTIFICADO_SENHA")));
            return false;
        }
    } else {
        definir(QStringLiteral("CERTIFICADO_DIGITAL"), QVariant());
        definir(QStringLiteral("CERTIFICADO_SENHA"), QVariant());
        definir(QStringLiteral("CERTIFICADO_NOME_ARQUIVO"), QVariant());
        definir(QStringLiteral("CERTIFICADO_TIPO_LIB"), QStringLiteral("WinCrypt"));
    }
    if (ativo("UTILIZA_NFE")) {
        if (ativo("UTILIZA_NFE_VERSAO_2_0")
            && faltando(texto("REGIME_TRIBUTARIO").trimmed().isEmpty(), QStringLiteral("Regime Tributário"), "REGIME_TRIBUTARIO"))
            return false;
        if (ativo("ENVIAR_COPIA_NFE_POR_EMAIL")
            && faltando(texto("ENDERECO_COPIA_NFE_POR_EMAIL").trimmed().isEmpty(),
                        QStringLiteral("Endereço da Cópia da NFe por E-mail"), "ENDERECO_COPIA_NFE_POR_EMAIL"))
            return false;
    }
    if (ativo("EXECUTA_ESPELHO_BANCO_DADOS") && texto("DIRETORIO_ESPELHO_BANCO_DADOS").trimmed().isEmpty())
        return recusarGravacao(MensagemPastaEspelho, QStringLiteral("DIRETORIO_ESPELHO_BANCO_DADOS"));
    if ((ativo("UTILIZA_EMPRESA_ESPELHO_DADOS") || ativo("SEPARA_ESPELHAMENTO_EMPRESA"))
        && faltando(texto("EMPRESA_ESPELHO_BANCO_DADOS").toDouble() == 0.0, QStringLiteral("Empresa do Espelho dos Dados"),
                    "EMPRESA_ESPELHO_BANCO_DADOS"))
        return false;
    return true;
}

bool Tfrmconfig_comercio::Gravar()
{
    editar();
    dsquery1->storeAll();
    if (!codigosCadastrados() || !verificarGravacao())
        return false;
    ReferenciaLog = QStringLiteral("Empresa 00") + QString::number(EmpresaAtual);
    ObservacaoLog = QStringLiteral("(Alteração de Configurações)");
    StatusLog = QStringLiteral("Alteração");
    // A supervisor password is changed only when one was typed.
    if (!senhaPrevencao_->text().isEmpty())
        definir(QStringLiteral("SENHA_PREVENCAO"), HashSenhaSupervisor(senhaPrevencao_->text()));
    // The services' passwords go to the row sealed.
    for (const QString& coluna : ColunasSenhaServico)
        if (!SelarSenhaGuardada(*query1, coluna))
            return false;
    query1->post();
    trparsis->commit();
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLog, StatusLog, ObservacaoLog);
    close();
    return true;
}

// ---- Logo and certificate ------------------------------------------------------

QString Tfrmconfig_comercio::escolherArquivo(const QString& filtro, const QString& sugestao, bool salvar)
{
    if (EscolherArquivoConfiguracao)
        return EscolherArquivoConfiguracao(filtro, sugestao, salvar);
    return salvar ? ui::getSaveFileName(this, QString(), sugestao, filtro)
                  : ui::getOpenFileName(this, QString(), sugestao, filtro);
}

void Tfrmconfig_comercio::CarregarLogomarca(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MensagemAtencao(QStringLiteral("Arquivo não encontrado: ") + CRLF + CRLF + arquivo);
        return;
    }
    editar();
    auto* imagem = qobject_cast<ui::DataImage*>(controle(QStringLiteral("LOGOMARCA")));
    if (!imagem->setImageData(f.readAll()))
        MensagemAtencao(QStringLiteral("O arquivo escolhido não é uma imagem válida: ") + CRLF + CRLF + arquivo);
}

void Tfrmconfig_comercio::CarregarCertificado(const QString& arquivo)
{
    QFile f(arquivo);
    if (!QFileInfo::exists(arquivo) || !f.open(QIODevice::ReadOnly)) {
        MensagemAtencao(QStringLiteral("Arquivo não encontrado: ") + CRLF + CRLF + arquivo);
        return;
    }
    definir(QStringLiteral("CERTIFICADO_NOME_ARQUIVO"), QFileInfo(arquivo).fileName());
    definir(QStringLiteral("CERTIFICADO_DIGITAL"), f.readAll());
    if (auto* senha = qobject_cast<QLineEdit*>(controle(QStringLiteral("CERTIFICADO_SENHA")))) {
        mostrarAba({QStringLiteral("Certificado Digital")});
        senha->setFocus();
        senha->selectAll();
    }
}

void Tfrmconfig_comercio::SalvarCertificado(const QString& arquivo)
{
    // Written beside the target and put in its place only once whole, so
    // an old file is never left cut; the certificate and its key for the
    // owner's eyes only, before a byte is written.
    const QByteArray dados = query1->field("CERTIFICADO_DIGITAL").asByteArray();
    QSaveFile f(arquivo);
    const bool salvo = f.open(QIODevice::WriteOnly)
                       && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                       && f.write(dados) == dados.size() && f.commit();
    if (!salvo)
        f.cancelWriting();
    if (salvo) {
        if (Confirmar(QStringLiteral("Arquivo salvo com sucesso. Deseja executar o arquivo?")))
            AbrirArquivoLink(arquivo);
    } else {
        MensagemAtencao(QStringLiteral("Não foi possível salvar o arquivo em: ") + CRLF + CRLF + arquivo);
    }
}

void Tfrmconfig_comercio::ProcurarCertificado()
{
    // The companion writes the serial number into the row itself; what is
    // pending here would be lost by the close, so the user says so first.
    dsquery1->storeAll();
    bool pendente = !senhaPrevencao_->text().isEmpty();
    if (query1->isActive() && query1->isEditing()) {
        const db::RecordSet& r = *query1;
        for (int i = 0; i < r.fieldCount() && !pendente; ++i) {
            // The passwords shown opened differ from what is stored sealed.
            if (ColunasSenhaServico.contains(r.fieldNames().value(i)))
                continue;
            const db::Field f = r.field(i);
            const db::Field guardado = r.fieldAt(r.recNo() - 1, i);
            pendente = f.value() != guardado.value();
        }
    }
    if (pendente
        && !Confirmar(QStringLiteral("As alterações não gravadas serão perdidas. Deseja continuar?")))
        return;
    ExecutarNFe(QStringLiteral("Selecionar_Certificado_Digital"));
    close();
}

// ---- E-mail -----------------------------------------------------------------

bool Tfrmconfig_comercio::conectarEmailTela()
{
    dsquery1->storeAll();
    const auto texto = [this](const char* c) { return valor(QString::fromLatin1(c)); };
    return ConectarEmail(texto("EMAIL_PORTA_SAIDA").toInt(), texto("EMAIL_SERVIDOR_SAIDA"), texto("EMAIL_NOME_USUARIO"),
                         true, texto("EMAIL_REQUER_AUTENTICACAO") == QLatin1String("2"),
                         texto("EMAIL_UTILIZAR_CRIPTOGRAFIA") == QLatin1String("2"), texto("EMAIL_TIPO_CRIPTOGRAFIA"),
                         texto("EMAIL_SENHA"));
}

void Tfrmconfig_comercio::TestarConexao()
{
    if (conectarEmailTela())
        MensagemAtencao(QStringLiteral("Conexão realizada com sucesso"));
    DesconectarEmail();
}

void Tfrmconfig_comercio::EnviarEmailTeste()
{
    if (conectarEmailTela()) {
        const QString endereco = valor(QStringLiteral("EMAIL_NOME_USUARIO"));
        const QString corpo = QStringLiteral("Você está recebendo um teste de envio de e-mail. ") + CRLF + CRLF
                              + QStringLiteral("Não é necessário responder. ") + CRLF + CRLF
                              + QStringLiteral("Teste realizado com sucesso!!!");
        if (EnviarEmail(endereco, endereco, QStringLiteral("TESTE"), true, QString(), corpo,
                        QStringLiteral("Teste de envio de e-mail")))
            MensagemAtencao(QStringLiteral("Email de teste enviado com sucesso para: ") + CRLF + CRLF + endereco);
    }
    DesconectarEmail();
}

void RegistrarTelaConfiguracao()
{
    RegistrarFormulario(QStringLiteral("Tfrmconfig_comercio"), [] { return new Tfrmconfig_comercio; });
}
