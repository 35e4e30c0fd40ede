#include "payables/umov_contas_pagar.h"
#include "platform/ui/screen.h"
#include "payables/umov_contas_pagar_opcao_filtro.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "frames/usenha.h"
#include "payables/confirmacao_fatura_pagar.h"
#include "payables/globais_pagar.h"
#include "payables/operacao_pagar.h"
#include "receivables/campos_receber.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_dinheiro.h"
#include "payables/umov_contas_pagar_confirmacao_recebimento_fatura.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

using PapelLista = PapelColunaLista;
const ColunaGradeLista ColunasPagar[] = {
    {"DOCUMENTO", "Doc.", 40, PapelLista::Documento}, {"NUMERO", "Número", 70, PapelLista::Numero},
    {"SERIE", "Série", 40, PapelLista::Serie}, {"SEQ", "Parc.", 40, PapelLista::Parcela},
    {"EMISSAO", "Emissão", 82, PapelLista::Emissao}, {"VENCIMENTO", "Vencimento", 90, PapelLista::Vencimento},
    {"VALOR", "Valor", 95, PapelLista::Valor}, {"DATA_PAGAMENTO", "Data Pgto", 82, PapelLista::DataBaixa},
    {"VALOR_PAGO", "Valor Pago", 95, PapelLista::ValorBaixa}, {"JURO", "Juro", 80, PapelLista::Juros},
    {"DESCONTO", "Desconto", 80, PapelLista::Desconto}, {"ATRASO", "Atraso", 55, PapelLista::Atraso},
    {"SALDO", "Saldo", 95, PapelLista::Saldo}, {"FATURA", "Fatura", 50, PapelLista::Marca}};

QString valorListaPagar(double v) { return os::formatNumber(v, 2); }

QString referenciaFornecedorListaPagar(int fornecedor)
{
    db::Transaction tr(dm->Interbase);
    const QString nome = NomeFornecedorPagar(tr, fornecedor);
    tr.commit();
    return QStringLiteral("%1 ( %2 )").arg(nome).arg(fornecedor);
}

} // namespace

TfrmListaContasPagar::TfrmListaContasPagar(const Declaracao& declaracao, QWidget* parent)
    : ui::Screen(declaracao.nomeFormulario, parent), decl_(declaracao)
{
    setObjectName(decl_.nomeFormulario);
    setWindowTitle(QStringLiteral("Contas a Pagar:  "));
    // A caller that opens the list on one supplier sets him after creating it.
    FornecedorAtual = 0;
    auto* layout = new QVBoxLayout(this);

    // Every supplier's titles: whose each row is, after the instalment.
    QList<ColunaGradeLista> colunas(std::begin(ColunasPagar), std::end(ColunasPagar));
    if (decl_.porFiltro)
        colunas.insert(4, {"NOME_FORNECEDOR", "Razão Social / Nome do Fornecedor", 260, PapelLista::Nome});
    DBGrid1 = GradeListaTitulos(this, colunas);
    layout->addWidget(DBGrid1, 1);

    auto* detalhe = new QGridLayout();
    if (decl_.porFiltro) {
        edtfornecedor = CampoLeituraLista(this, QStringLiteral("edtfornecedor"));
        edtnome_fornecedor_titulo = CampoLeituraLista(this, QStringLiteral("edtnome_fornecedor_titulo"), false);
        edtsituacao_titulo = CampoLeituraLista(this, QStringLiteral("edtsituacao_titulo"));
        edtdescricao_situacao_titulo =
            CampoLeituraLista(this, QStringLiteral("edtdescricao_situacao_titulo"), false);
        auto* linha = new QHBoxLayout();
        linha->addWidget(new QLabel(QStringLiteral("Fornecedor"), this));
        linha->addWidget(edtfornecedor);
        linha->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Fornecedor do Título"), this));
        linha->addWidget(edtnome_fornecedor_titulo, 1);
        linha->addWidget(new QLabel(QStringLiteral("Situação"), this));
        linha->addWidget(edtsituacao_titulo);
        linha->addWidget(new QLabel(QStringLiteral("Descrição da Situação do Título"), this));
        linha->addWidget(edtdescricao_situacao_titulo, 1);
        layout->addLayout(linha);
    }
    ReferenciaObservacaoLista(this, detalhe, &edtreferencia, &edtobservacao);
    layout->addLayout(detalhe);

    const OpcoesSituacaoLista opcoes =
        OpcoesSituacaoListaTitulos(this, layout, QStringLiteral("QRadioButton:hover { color: blue; }"),
                                   {&rbpendente, &rbpago, &rbtodos, &lblfuncoes}, [this] {
            if (accessChecked() && (fornecedor_ > 0 || decl_.porFiltro)) {
                guardaChaveTitulo();
                FiltraTitulos();
            }
        });

    auto* totais = new QGridLayout();
    auto total = [&](const QString& rotulo, const QString& nome, int coluna) {
        QLineEdit* e = CampoLeituraLista(this, nome);
        totais->addWidget(new QLabel(rotulo, this), 0, coluna * 2, Qt::AlignRight);
        totais->addWidget(e, 0, coluna * 2 + 1);
        return e;
    };
    edtjuros = total(QStringLiteral("Juros ==>"), QStringLiteral("edtjuros"), 0);
    edtdesconto = total(QStringLiteral("Desconto ==>"), QStringLiteral("edtdesconto"), 1);
    edtvalor_pago = total(QStringLiteral("Valor Pago ==>"), QStringLiteral("edtvalor_pago"), 2);
    edtvalor = total(QStringLiteral("Valor ==>"), QStringLiteral("edtvalor"), 3);
    edtsaldo = total(QStringLiteral("Saldo ==>"), QStringLiteral("edtsaldo"), 4);
    lblsaldo_adiantamento = new QLabel(QStringLiteral("Saldo Adiant. ==>"), this);
    lblsaldo_adiantamento->setStyleSheet(QStringLiteral("color: red;"));
    edtsaldo_adiantamento = CampoLeituraLista(this, QStringLiteral("edtsaldo_adiantamento"));
    edtsaldo_adiantamento->setStyleSheet(QStringLiteral("color: red;"));
    totais->addWidget(lblsaldo_adiantamento, 1, 6, Qt::AlignRight);
    totais->addWidget(edtsaldo_adiantamento, 1, 7);
    lblsaldo_adiantamento->hide();
    edtsaldo_adiantamento->hide();
    layout->addLayout(totais);

    auto* botoes = new QHBoxLayout();
    auto botao = [&](const QString& texto, const QString& nome) { return BotoesReceber(this, botoes, {{texto, nome}})[0]; };
    btnpagar = botao(QStringLiteral("Baixar"), QStringLiteral("btnpagar"));
    btnalterar = botao(QStringLiteral("Alterar"), QStringLiteral("btnalterar"));
    btnexcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnexcluir"));
    btnimprimir = botao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"));
    btnCancelar = botao(QStringLiteral("Limpar"), QStringLiteral("btnCancelar"));
    if (decl_.porFiltro) {
        btnfiltrar = botao(QStringLiteral("Filtrar (F11)"), QStringLiteral("btnfiltrar"));
        connect(btnfiltrar, &QPushButton::clicked, this, [this] { opcoesFiltro(); });
    }
    btnSair = botao(QStringLiteral("Sair"), QStringLiteral("btnSair"));
    botoes->addStretch();
    layout->addLayout(botoes);

    const MenuGradeLista menu = LigarGradeLista(this, DBGrid1,
                                                {{},
                                                 [this] { selecionarRegistro(); },
                                                 [this] { mostrarAtual(); },
                                                 [this] { pagar(); },
                                                 [this](int c) { ordenarPorColuna(c); }});
    pmOpcao = menu.menu;
    actSelecionar = menu.selecionar;
    actConfirmacao = pmOpcao->addAction(QStringLiteral("Confirmação do Recebimento da Fatura..."));
    actDinheiro = pmOpcao->addAction(QStringLiteral("Pagamento dos Títulos com ( Dinheiro )..."));
    actChequesEmpresa = pmOpcao->addAction(QStringLiteral("Pagamento dos Títulos com ( Cheques da Empresa )..."));
    actChequesTerceiros = pmOpcao->addAction(QStringLiteral("Pagamento dos Títulos com ( Cheques de Terceiros )..."));
    connect(actConfirmacao, &QAction::triggered, this, [this] { confirmacaoFatura(); });
    connect(actDinheiro, &QAction::triggered, this, [this] { pagamentoDinheiro(); });
    connect(actChequesEmpresa, &QAction::triggered, this, [this] { pagamentoCheques(true); });
    connect(actChequesTerceiros, &QAction::triggered, this, [this] { pagamentoCheques(false); });

    connect(btnpagar, &QPushButton::clicked, this, [this] { pagar(); });
    connect(btnalterar, &QPushButton::clicked, this, [this] { alterar(); });
    connect(btnexcluir, &QPushButton::clicked, this, [this] { excluir(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { limpar(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);

    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    TeclasListaTitulos(this, opcoes, [this] { historicoCliente(); }, [this] { contaAdiantamento(); });
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] {
                          if (decl_.porFiltro) {
                              opcoesFiltro();
                              return;
                          }
                          desmarcarProprios();
                          if (escolherFornecedor())
                              FiltraTitulos();
                          else
                              close();
                      }});

    dica_ = DicaListaTitulos(
        this, lblfuncoes,
        [this] {
            return QStringList{QStringLiteral("( F4 ) Conta de Adiantamento"),
                               decl_.porFiltro ? QStringLiteral("( F11 ) Opções de Filtro")
                                               : QStringLiteral("( F11 ) Seleciona outro Fornecedor")};
        },
        lblsaldo_adiantamento, edtsaldo_adiantamento);
    resize(1200, 640);
}

Tfrmmov_contas_pagar::Tfrmmov_contas_pagar(QWidget* parent)
    : TfrmListaContasPagar({QStringLiteral("frmmov_contas_pagar")}, parent)
{
}

Tfrmmov_contas_pagar_filtro::Tfrmmov_contas_pagar_filtro(QWidget* parent)
    : TfrmListaContasPagar({QStringLiteral("frmmov_contas_pagar_filtro"), true}, parent)
{
    setWindowTitle(QStringLiteral("Baixa das Contas a Pagar (Filtros)..."));
}

int TfrmListaContasPagar::fornecedorDaLinha() const
{
    if (!decl_.porFiltro)
        return fornecedor_;
    const int r = linhaAtual();
    if (r >= 0 && r < titulos_.size())
        return titulos_[r].chave.fornecedor;
    return titulos_.isEmpty() ? 0 : titulos_.first().chave.fornecedor;
}

bool TfrmListaContasPagar::umFornecedor() const
{
    for (const TituloPagar& t : titulos_)
        if (t.chave.fornecedor != titulos_.first().chave.fornecedor)
            return false;
    return true;
}

void TfrmListaContasPagar::opcoesFiltro()
{
    FiltroPesquisa.limpar();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        // The filter options belong to this list: no screen of the catalogue.
        Tfrmmov_contas_pagar_opcao_filtro opcoes;
        opcoes.exec();
    }
    TituloTelaAtiva = windowTitle();
    filtro_ = FiltroPesquisa;
    FiltroPesquisa.limpar();
    FiltraTitulos();
}

void TfrmListaContasPagar::screenShown()
{
    TituloTelaAtiva = windowTitle();
    if (decl_.porFiltro) {
        filtro_.limpar();
        FiltroPesquisa.limpar();
    } else if (!escolherFornecedor()) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    AbrirParametrosEmpresa();
    ordem_ = OrdemInicialPagar(ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_ORDENACAO_DATA_PAGAR));
    DestacarColunaLista(DBGrid1, ColunaDoCampoLista(DBGrid1, QStringLiteral("VENCIMENTO")));
    FiltraTitulos();
    dica_->start();
}

void TfrmListaContasPagar::screenClosing()
{
    dica_->stop();
    // The hub's marks stay for the title screen, which clears the marks of
    // the titles it lists when it closes.
    if (!decl_.porFiltro)
        desmarcarProprios();
}

bool TfrmListaContasPagar::escolherFornecedor()
{
    // A caller may hand the supplier over (the commission payment); F11 asks.
    int escolhido = fornecedor_ == 0 ? FornecedorAtual : 0;
    if (escolhido <= 0) {
        const std::optional<int> r = PesquisarCodigoReceber(windowTitle(), QStringLiteral("IDXNOME_FORNECEDOR"),
                                                          QStringLiteral("IDXFANTASIA_FORNECEDOR"),
                                                          QStringLiteral("Tfrmcons_fornecedor"));
        if (!r || *r <= 0)
            return false;
        escolhido = *r;
    }
    fornecedor_ = escolhido;
    FornecedorAtual = fornecedor_;
    setWindowTitle(QStringLiteral("Contas a Pagar..: %1 ( %2 )")
                       .arg(TextoRegistroNumerado(
                           QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND CADASTRO = :NUMERO"),
                           fornecedor_, [](const db::Query& q) { return q.field("NOME").asString(); }))
                       .arg(fornecedor_));
    TituloTelaAtiva = windowTitle();
    return true;
}

void TfrmListaContasPagar::FiltraTitulos()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Títulos do Fornecedor. Aguarde..."), true);
    const SituacaoListaPagar situacao = rbpendente->isChecked() ? SituacaoListaPagar::Pendentes
                                        : rbpago->isChecked()   ? SituacaoListaPagar::Pagos
                                                                : SituacaoListaPagar::Todos;
    ContaAdiantamentoFornecedor adiantamento;
    try {
        db::Transaction tr(dm->Interbase);
        if (decl_.porFiltro) {
            titulos_ = ListarTitulosFiltroPagar(tr, filtro_, situacao, ordem_);
        } else {
            titulos_ = ListarTitulosFornecedorPagar(tr, fornecedor_, situacao, ordem_);
            adiantamento = LerContaAdiantamentoFornecedor(tr, fornecedor_);
        }
        tr.commit();
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    // The marks are the titles' own: those left by the hub, another screen or
    // station show and are paid here; those that left the list are forgotten.
    QList<ChaveTituloPagar> marcas;
    for (const TituloPagar& t : titulos_)
        if (t.saldo > 0 && (t.marcado || marcados_.contains(t.chave)))
            marcas << t.chave;
    if (situacao == SituacaoListaPagar::Todos || situacao == SituacaoListaPagar::Pendentes)
        marcados_ = marcas;
    const TotaisListaPagar s = SomarListaPagar(titulos_);
    edtjuros->setText(valorListaPagar(s.juro));
    edtdesconto->setText(valorListaPagar(s.desconto));
    edtvalor_pago->setText(valorListaPagar(s.valorPago));
    edtvalor->setText(valorListaPagar(s.valor));
    edtsaldo->setText(valorListaPagar(s.saldo));
    edtsaldo_adiantamento->setText(valorListaPagar(adiantamento.saldo));
    edtsaldo_adiantamento->setVisible(adiantamento.saldo > 0);
    lblsaldo_adiantamento->setVisible(adiantamento.saldo > 0);
    preencherGrade();
    // The cheque runs pay one supplier's titles.
    actChequesEmpresa->setEnabled(umFornecedor());
    actChequesTerceiros->setEnabled(umFornecedor());
    FecharBarraProgresso();
    if (!titulos_.isEmpty())
        irParaLinha(0);
    DBGrid1->setFocus();
    mostrarAtual();
}

void TfrmListaContasPagar::preencherGrade()
{
    QSignalBlocker bloqueio(DBGrid1);
    DBGrid1->setRowCount(static_cast<int>(titulos_.size()));
    const QDate hoje = HojeEstacao();
    for (int i = 0; i < titulos_.size(); ++i) {
        const TituloPagar& t = titulos_[i];
        LinhaTituloLista l;
        l.documento = t.chave.documento;
        l.nome = t.nomeFornecedor;
        l.numero = t.chave.numero;
        l.serie = t.chave.serie;
        l.seq = t.chave.seq;
        l.emissao = t.emissao;
        l.vencimento = t.vencimento;
        l.valor = t.valor;
        l.dataBaixa = t.dataPagamento;
        l.valorBaixa = t.valorPago;
        l.juros = t.juro;
        l.desconto = t.desconto;
        l.atraso = DiasAtrasoPagar(t, hoje);
        l.saldo = t.saldo;
        l.marca = t.confirmacaoRecebimentoFatura == QLatin1String("2");
        l.marcado = marcados_.contains(t.chave);
        PreencherLinhaTituloLista(DBGrid1, i, l, hoje, true);
    }
}

int TfrmListaContasPagar::linhaAtual() const { return LinhaAtualLista(DBGrid1, static_cast<int>(titulos_.size())); }

void TfrmListaContasPagar::irParaLinha(int linha) { IrParaLinhaLista(DBGrid1, linha); }

void TfrmListaContasPagar::mostrarAtual()
{
    const int r = linhaAtual();
    edtreferencia->setText(r >= 0 ? titulos_[r].referencia : QString());
    edtobservacao->setText(r >= 0 ? titulos_[r].observacao : QString());
    if (decl_.porFiltro) {
        edtfornecedor->setText(r >= 0 ? QString::number(titulos_[r].chave.fornecedor) : QString());
        edtnome_fornecedor_titulo->setText(r >= 0 ? titulos_[r].nomeFornecedor : QString());
        edtsituacao_titulo->setText(r >= 0 && titulos_[r].situacaoTitulo > 0 ? QString::number(titulos_[r].situacaoTitulo)
                                                                               : QString());
        edtdescricao_situacao_titulo->setText(r >= 0 ? titulos_[r].descricaoSituacao : QString());
    }
}

void TfrmListaContasPagar::guardaChaveTitulo()
{
    const int r = linhaAtual();
    if (r < 0)
        return;
    const ChaveTituloPagar& c = titulos_[r].chave;
    TipoDocumento = c.documento;
    NumeroDocumento = c.numero;
    SerieDocumento = c.serie;
    SequenciaDocumento = c.seq;
    FornecedorAtual = c.fornecedor;
}

double TfrmListaContasPagar::saldoSelecionado() const
{
    double s = 0;
    for (const TituloPagar& t : titulos_)
        if (t.saldo > 0 && marcados_.contains(t.chave))
            s = os::roundMoney(s + t.saldo);
    return s;
}

void TfrmListaContasPagar::selecionarRegistro()
{
    const int r = linhaAtual();
    if (r < 0)
        return;
    const TituloPagar t = titulos_[r];
    const bool marcar = !marcados_.contains(t.chave);
    if (!OperarPagar([&](db::Transaction& tr) { MarcarTituloPagar(tr, t.chave, t.saldo, marcar); }))
        return;
    if (marcar)
        marcados_.append(t.chave);
    else
        marcados_.removeAll(t.chave);
    preencherGrade();
    irParaLinha(r);
}

void TfrmListaContasPagar::desmarcarProprios()
{
    if (marcados_.isEmpty() || !dm)
        return;
    const QList<ChaveTituloPagar> chaves = marcados_;
    if (OperarPagar([&](db::Transaction& tr) { LimparMarcasPagar(tr, chaves); }))
        marcados_.clear();
}

void TfrmListaContasPagar::confirmacaoFatura()
{
    const int r = linhaAtual();
    if (r < 0 || titulos_[r].saldo <= 0)
        return;
    const TituloPagar t = titulos_[r];
    const bool confirmado = t.confirmacaoRecebimentoFatura == QLatin1String("2");
    bool confirmar = confirmado;
    QDate data = t.dataConfirmacaoFatura;
    if (!confirmado) {
        if (Confirmar(QStringLiteral("Confirma o Recebimento da Fatura do Fornecedor ?"))) {
            confirmar = true;
            data = PerguntarDataRecebimentoFatura(windowTitle());
        }
    } else if (Confirmar(QStringLiteral("Desejas Cancelar a Confirmação do Recebimento da Fatura do Fornecedor ?"))) {
        confirmar = false;
        data = QDate();
    }
    if (confirmar == confirmado && data == t.dataConfirmacaoFatura)
        return;
    OperarPagar([&](db::Transaction& tr) { ConfirmarRecebimentoFatura(tr, t.chave, confirmar, data); });
    FiltraTitulos();
    irParaLinha(r);
}

void TfrmListaContasPagar::pagar()
{
    if (!SenhaBaixaTitulo())
        return;
    if (titulos_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Títulos a serem Baixados do Fornecedor. Verifique..."));
        return;
    }
    const int r = linhaAtual();
    guardaChaveTitulo();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_contas_pagar_baixa_titulo"), nullptr, true);
    }
    TituloTelaAtiva = windowTitle();
    FiltraTitulos();
    irParaLinha(r);
}

void TfrmListaContasPagar::alterar()
{
    if (!UsuarioAdministrador && !UsuarioResponsavelFinanceiro() && !SolicitarSenhaPrevencao())
        return;
    if (titulos_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Títulos a serem Alterados do Fornecedor. Verifique..."));
        return;
    }
    const int r = linhaAtual();
    guardaChaveTitulo();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_contas_pagar_alteracao"), nullptr, true);
    }
    TituloTelaAtiva = windowTitle();
    FiltraTitulos();
    irParaLinha(r);
}

void TfrmListaContasPagar::excluir()
{
    if (titulos_.isEmpty())
        return;
    if (!SenhaExclusaoTitulo())
        return;
    guardaChaveTitulo();
    const TituloPagar t = titulos_[linhaAtual()];
    // Refusals and the questions come first; nothing is locked under a dialog.
    SituacaoExclusaoPagar situacao;
    bool unicoDocumento = false;
    {
        db::Transaction tr(dm->Interbase);
        situacao = SituacaoExclusaoTitulosPagar(tr, {t.chave}, false);
        // Only the single supplier's list offers the expense with its last title.
        if (!decl_.porFiltro && t.chave.documento == QLatin1String("DS"))
            unicoDocumento = TituloUnicoDocumentoPagar(tr, t.chave);
        tr.commit();
    }
    if (!situacao.recusa.isEmpty()) {
        MensagemAtencao(situacao.recusa);
        return;
    }
    const QString pergunta = situacao.itens > 0
                                 ? QStringLiteral("Esse Título já foi Pago Parcialmente ou Integralmente.\rConfirma a "
                                                  "exclusão permanente do Título e seus Pagamentos ?")
                                 : QStringLiteral("Confirma a exclusão permanente do registro?");
    if (!Confirmar(pergunta))
        return;
    const bool excluirDespesa =
        unicoDocumento
        && Confirmar(QStringLiteral("A Despesa possuí somente um Título. Deseja Excluir o Lançamento da Despesa?"));
    const bool usaNumeroDocumento =
        ParsisEmpresaAtual().texto(parsis::Coluna::UTILIZA_NUMERO_DOC_DESPESAS) == QLatin1String("2");
    if (OperarPagarComHistorico([&](db::Transaction& tr) {
            return ExcluirTituloListaPagar(tr, t.chave, excluirDespesa, usaNumeroDocumento, situacao.itens);
        }))
        marcados_.removeAll(t.chave);
    FiltraTitulos();
}

void TfrmListaContasPagar::imprimir()
{
    if (!Confirmar(QStringLiteral("Desejas Emitir um Recibo ao Fornecedor ?")))
        return;
    PagamentosDiaFornecedor p;
    {
        db::Transaction tr(dm->Interbase);
        p = LerPagamentosDiaFornecedor(tr, fornecedorDaLinha(), HojeEstacao());
        tr.commit();
    }
    FornecedorAtual = fornecedorDaLinha();
    ValorDocumento = p.valor;
    ReferenciaDocumento = p.referencia;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_recibo_fornecedor"), nullptr, true);
    }
    TituloTelaAtiva = windowTitle();
}

void TfrmListaContasPagar::limpar()
{
    desmarcarProprios();
    if (decl_.porFiltro)
        filtro_.limpar();
    if (rbpendente->isChecked())
        FiltraTitulos();
    else
        rbpendente->setChecked(true);
}

void TfrmListaContasPagar::pagamentoDinheiro()
{
    const double saldoTitulos = os::parseNumber(edtsaldo->text());
    if (saldoTitulos <= 0 || titulos_.isEmpty())
        return;
    // The payment menus ask what "Baixar" asks.
    if (!SenhaBaixaTitulo())
        return;
    SaldoTitulos = saldoTitulos;
    SaldoSelecionado = saldoSelecionado();
    // The run: the titles this screen marked, or every listed one with a
    // balance when it marked none; each is compared with the stored row.
    QList<TituloPagar> lidos;
    for (const TituloPagar& t : titulos_)
        if (t.saldo > 0 && (SaldoSelecionado <= 0 || marcados_.contains(t.chave)))
            lidos << t;
    std::optional<ValoresBaixaPagar> valores;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro dialogo(this);
        dialogo.definirSaldos(SaldoSelecionado, SaldoTitulos);
        ui::dialogService().execDialog(dialogo);
        valores = dialogo.resultado();
    }
    TituloTelaAtiva = windowTitle();
    // Every supplier's list pays in the company's cash form.
    const int formaDinheiro = ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO);
    if (valores && decl_.porFiltro && formaDinheiro > 0)
        valores->formaPagamento = formaDinheiro;
    if (valores && valores->valor > 0) {
        AbrirBarraProgresso(0, QStringLiteral("Baixando os Títulos. Aguarde..."), true);
        QList<ItemBaixaDinheiroPagar> itens;
        const bool ok = OperarPagar(
            [&](db::Transaction& tr) { itens = BaixarDinheiroPagar(tr, lidos, *valores); },
            [](const ErroPagar&) { FecharBarraProgresso(); });
        FecharBarraProgresso();
        if (ok)
            RegistrarLogItensPagar(itens, lidos);
    }
    limpar();
}

void TfrmListaContasPagar::pagamentoCheques(bool daEmpresa)
{
    const double saldoTitulos = os::parseNumber(edtsaldo->text());
    if (saldoTitulos <= 0 || titulos_.isEmpty())
        return;
    // The payment menus ask what "Baixar" asks.
    if (!SenhaBaixaTitulo())
        return;
    SaldoTitulos = saldoTitulos;
    SaldoSelecionado = saldoSelecionado();
    if (!umFornecedor())
        return;
    FornecedorAtual = titulos_.first().chave.fornecedor;
    ReferenciaContaCorrente = referenciaFornecedorListaPagar(FornecedorAtual);
    TitulosBaixaChequesPagar.clear();
    for (const TituloPagar& t : titulos_)
        if (t.saldo > 0 && (SaldoSelecionado <= 0 || marcados_.contains(t.chave)))
            TitulosBaixaChequesPagar << t;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(daEmpresa ? QStringLiteral("Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido")
                                  : QStringLiteral("Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido"),
                        nullptr, true);
    }
    TitulosBaixaChequesPagar.clear();
    if (decl_.porFiltro)
        FornecedorAtual = 0;
    TituloTelaAtiva = windowTitle();
    FiltraTitulos();
}

void TfrmListaContasPagar::contaAdiantamento()
{
    ContaAdiantamentoFornecedor conta;
    {
        db::Transaction tr(dm->Interbase);
        conta = LerContaAdiantamentoFornecedor(tr, fornecedorDaLinha());
        tr.commit();
    }
    if (conta.conta <= 0)
        return;
    ContaAtual = conta.conta;
    PermiteNovoCadastro = false;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcons_extrato_bancario"), nullptr, true);
    }
    ContaAtual = 0;
}

void TfrmListaContasPagar::historicoCliente()
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
}

void TfrmListaContasPagar::ordenarPorColuna(int coluna)
{
    const QString campo = CampoColunaLista(DBGrid1, coluna);
    if (campo == QLatin1String("ATRASO"))
        return;
    const auto ordem = OrdemColunaPagar(campo, ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_ORDENACAO_DATA_PAGAR));
    DestacarColunaLista(DBGrid1, coluna);
    if (ordem)
        ordem_ = *ordem;
    FiltraTitulos();
}

