#include "fiscal_books/umov_ficha_conteudo_importacao_produto_gerenciar.h"
#include "platform/ui/screen.h"
#include "platform/os/outside_file.h"

#include "fiscal_books/regras_fci.h"
#include "frames/colunas_relatorio.h"
#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/table_model.h"
#include "services/funcoes_arquivo.h"
#include "services/trabalho_parcial.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::Tfrmmov_ficha_conteudo_importacao_produto_gerenciar(
    QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_ficha_conteudo_importacao_produto_gerenciar"), parent)
{
    setWindowTitle(QStringLiteral("Gerenciamento da Ficha do Conteúdo de Importação dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    trfci = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trfci->start();
    qrfci = std::make_unique<db::Query>(*trfci);

    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    cbano = new QComboBox(this);
    cbano->setObjectName(QStringLiteral("cbano"));
    for (int a = 1990; a <= 2030; ++a)
        cbano->addItem(QString::number(a));
    cbmes = new QComboBox(this);
    cbmes->setObjectName(QStringLiteral("cbmes"));
    for (int m = 1; m <= 12; ++m) {
        QString nome = ObterNomeMesExtenso(m).toLower();
        nome[0] = nome[0].toUpper();
        cbmes->addItem(nome);
    }
    btngerar = new QPushButton(QStringLiteral("&Gerar Planilha"), this);
    btngerar->setObjectName(QStringLiteral("btngerar"));
    auto* lbano = new QLabel(QStringLiteral("Ano"), this);
    lbano->setBuddy(cbano);
    auto* lbmes = new QLabel(QStringLiteral("Mês"), this);
    lbmes->setBuddy(cbmes);
    linha->addWidget(lbano);
    linha->addWidget(cbano);
    linha->addWidget(lbmes);
    linha->addWidget(cbmes);
    linha->addWidget(btngerar);
    linha->addStretch();
    raiz->addLayout(linha);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    modelo_ = new ui::DataTableModel(*qrfci, this);
    const QString dinheiro = QStringLiteral(",0.00");
    modelo_->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60},
                         {QStringLiteral("DATA"), QStringLiteral("Emissão"), 80},
                         {QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 60},
                         {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição Produto"), 300},
                         {QStringLiteral("VALOR_MEDIO_VENDA"), QStringLiteral("Valor Médio Venda"), 110, {}, dinheiro},
                         {QStringLiteral("VALOR_CONTEUDO_IMPORTACAO"), QStringLiteral("Valor Cont.Import."), 110, {},
                          dinheiro},
                         {QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO"), QStringLiteral("% Import."), 70, {},
                          dinheiro},
                         {QStringLiteral("STATUS"), QStringLiteral("Status"), 90}});
    DBGrid1->setModel(modelo_);
    modelo_->setupView(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setMinimumSize(900, 380);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    raiz->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    btngerar_arquivo_fci = botao(QStringLiteral("Gerar &Arquivo FCI"), "btngerar_arquivo_fci");
    btnler_arquivo_retorno = botao(QStringLiteral("&Ler Arquivo Retorno FCI"), "btnler_arquivo_retorno");
    btnimprimir = botao(QStringLiteral("&Imprimir"), "btnimprimir");
    botoes->addStretch();
    btnlimpar = botao(QStringLiteral("Limpar"), "btnlimpar");
    btnsair = botao(QStringLiteral("Sair"), "btnsair");
    raiz->addLayout(botoes);

    const auto acao = [this](const char* nome, QPushButton* b, std::function<void()> f) {
        declareAction(QString::fromLatin1(nome), {[this, f](ui::Trigger) {
                                                      try {
                                                          f();
                                                      } catch (const ui::SilentAbort&) {
                                                      }
                                                  },
                                                  b});
    };
    acao("gerar", btngerar, [this] { btngerarClick(); });
    acao("arquivo", btngerar_arquivo_fci, [this] { btngerar_arquivo_fciClick(); });
    acao("retorno", btnler_arquivo_retorno, [this] { btnler_arquivo_retornoClick(); });
    acao("imprimir", btnimprimir, [this] { btnimprimirClick(); });
    acao("limpar", btnlimpar, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    escolherArquivoRetorno = [this] {
        return ui::getOpenFileName(this, QStringLiteral("Arquivo Retorno FCI"), QString(),
                                   QStringLiteral("TXT files (*.txt)"));
    };
}

Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::~Tfrmmov_ficha_conteudo_importacao_produto_gerenciar() = default;

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::screenShown()
{
    const QDate hoje = HojeEstacao();
    cbano->setCurrentText(QString::number(hoje.year()));
    cbmes->setCurrentIndex(hoje.month() - 1);
    cbano->setFocus();
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::screenClosing()
{
    qrfci->close();
    if (trfci->isActive())
        trfci->commit();
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::btnlimparClick()
{
    qrfci->close();
    inicio_ = fim_ = QDate();
    screenShown();
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::btngerarClick()
{
    inicio_ = QDate(cbano->currentText().toInt(), cbmes->currentIndex() + 1, 1);
    fim_ = UltimoDiaMes(inicio_);
    db::Query c(*trfci, QStringLiteral("SELECT COUNT(*) QUANTIDADE_FCI FROM FCI WHERE EMPRESA = :EMPRESA "
                                       "AND DATA >= :INICIO AND DATA < :FIM"));
    c.setInt("EMPRESA", EmpresaAtual);
    c.setDateTime("INICIO", QDateTime(inicio_, QTime(0, 0)));
    c.setDateTime("FIM", QDateTime(fim_.addDays(1), QTime(0, 0)));
    c.open();
    if (c.field(0).asInt() == 0)
        MensagemAtencao(QStringLiteral("Favor cadastrar as informaçõies da FCI na tela de Ficha do Conteúdo de "
                                       "Importação."));
    carregarFichasPeriodo();
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::carregarFichasPeriodo()
{
    qrfci->close();
    qrfci->setSql(QStringLiteral(
        "SELECT F.EMPRESA, F.NUMERO, F.DATA, F.PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.REFERENCIA, "
        "P.CLASSIFICACAO_FISCAL CODIGO_NCM, P.UNIDADE, F.VALOR_MEDIO_VENDA, F.VALOR_CONTEUDO_IMPORTACAO, "
        "F.PERCENTUAL_CONTEUDO_IMPORTACAO, F.NUMERO_FCI, F.STATUS "
        "FROM FCI F LEFT OUTER JOIN PRODUTO P ON P.EMPRESA = F.EMPRESA AND P.CADASTRO = F.PRODUTO "
        "WHERE F.EMPRESA = :EMPRESA AND F.DATA >= :INICIO AND F.DATA < :FIM ORDER BY F.DATA, F.NUMERO"));
    qrfci->setInt("EMPRESA", EmpresaAtual);
    qrfci->setDateTime("INICIO", QDateTime(inicio_, QTime(0, 0)));
    qrfci->setDateTime("FIM", QDateTime(fim_.addDays(1), QTime(0, 0)));
    qrfci->open();
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::btngerar_arquivo_fciClick()
{
    if (!qrfci->isActive() || qrfci->isEmpty()) {
        MensagemAtencao(QStringLiteral("Nenhum Registro Informado. Verifique."));
        return;
    }
    if (!Confirmar(QStringLiteral("Deseja realmente gerar o arquivo da(s) FCI(s)?")))
        return;
    GeracaoFci g;
    // Nothing is kept of a run that stops: no file and no sheet marked.
    const std::optional<QString> recusa = RecusaDe([&] {
        EscopoProgresso progresso(QStringLiteral("Gerando arquivo.."));
        // Each company in its own folder: the file's name carries only the period.
        g = GerarArquivoFciMes(*trfci, EmpresaAtual, inicio_, fim_,
                               PastaDaEmpresa(QDir(PastaServidor).filePath(QStringLiteral("FCI")), EmpresaAtual));
    });
    if (recusa) {
        if (!recusa->isEmpty())
            MensagemAtencao(*recusa);
        return;
    }
    arquivo_ = g.caminho;
    carregarFichasPeriodo();
    if (g.novos == 0)
        MensagemAtencao(QStringLiteral("Não foi necessário Gerar nenhum número novo da FCI.\nTodos os números foram "
                                       "mantidos."));
    else
        MensagemAtencao(QStringLiteral("Geração do Arquivo da FCI Concluída. Verifique...\n\nDiretório ==>  ") +
                        QDir::toNativeSeparators(g.caminho));
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::btnler_arquivo_retornoClick()
{
    const QString caminho = escolherArquivoRetorno ? escolherArquivoRetorno() : QString();
    if (caminho.isEmpty())
        return;
    const os::OutsideFile lido = os::readOutsideFile(caminho);
    if (!lido.ok) {
        MensagemAtencao(lido.error + QStringLiteral(" Verifique..."));
        return;
    }
    const QByteArray& conteudo = lido.data;
    LeituraRetornoFci r;
    {
        EscopoProgresso progresso(QStringLiteral("Atualizando Informações. Aguarde..."));
        r = AplicarRetornoFci(*trfci, EmpresaAtual, conteudo,
                              inicio_.isValid() ? inicio_ : QDate(cbano->currentText().toInt(), cbmes->currentIndex() + 1, 1));
    }
    if (!r.erros.isEmpty()) {
        MensagemAtencao(QStringLiteral("O arquivo de retorno não foi lido. Nenhuma FCI foi atualizada:\n") +
                        r.erros.join(QLatin1Char('\n')));
        return;
    }
    if (inicio_.isValid())
        carregarFichasPeriodo();
    // Success only of what the file changed: a file of another month, of
    // products without a pending sheet, or of another company changes nothing.
    if (r.atualizadas == 0) {
        MensagemAtencao(QStringLiteral("Arquivo verificado. Nenhuma FCI foi atualizada: nenhum produto do arquivo tem "
                                       "FCI Pendente desta empresa em %1. Verifique...")
                            .arg(r.inicio.toString(QStringLiteral("MM/yyyy"))));
        return;
    }
    MensagemAtencao(QStringLiteral("Arquivo verificado com sucesso!\nFCI(s) atualizada(s): %1").arg(r.atualizadas));
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::DBGrid1DblClick()
{
    if (!qrfci->isActive() || qrfci->isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existe Ficha do Conteúdo de Importação a ser exibida. Verifique..."));
        return;
    }
    const int linha = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    NumeroDocumento = modelo_->value(linha, QStringLiteral("NUMERO")).toInt();
    AbrirFormulario(QStringLiteral("Tfrmmov_ficha_conteudo_importacao_produto"), this, true);
    NumeroDocumento = 0;
    TituloTelaAtiva = windowTitle();
}

void Tfrmmov_ficha_conteudo_importacao_produto_gerenciar::btnimprimirClick()
{
    if (!Confirmar(QStringLiteral("Desejas Imprimir a relação dos Produtos com FCI? ")))
        return;
    if (!qrfci->isActive() || qrfci->isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    TituloRelatorio = QStringLiteral("Relação dos Produtos com FCI do mês de ") + ObterNomeMesExtenso(inicio_.month()) +
                      QStringLiteral(" do ano de ") + QString::number(inicio_.year());
    using report::px;
    report::Report relatorio;
    report::Layout& l = relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(12);
    MontarColunasRelatorio(l,
                           {{"Refer.", "REFERENCIA", 0, 60, false},
                            {"Código", "PRODUTO", 65, 45, false, nullptr, Qt::AlignRight},
                            {"Descrição do Produto", "DESCRICAO_PRODUTO", 115, 200, false},
                            {"Un", "UNIDADE", 320, 25, false},
                            {"Valor Médio Venda", "VALOR_MEDIO_VENDA", 350, 75, true},
                            {"Valor Conteúdo Importação", "VALOR_CONTEUDO_IMPORTACAO", 430, 90, true},
                            {"% Imp.", "PERCENTUAL_CONTEUDO_IMPORTACAO", 525, 40, true},
                            {"Número FCI", "NUMERO_FCI", 570, 170, false}},
                           linha);
    l.summary.height = linha + px(4);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(2), px(120), linha}, QStringLiteral("Total de Registros: ")).setBold();
    l.summary.addTotal({px(120), px(2), px(50), linha}, report::TotalKind::Count, QStringLiteral("NUMERO"), QString(),
                       Qt::AlignLeft)
        .setBold();
    MontarRodapePadrao(l, false);
    FonteRegistros fonte(qrfci.get());
    relatorio.setDataSource(&fonte);
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    SaidaRelatorio(relatorio, destino, this);
}
