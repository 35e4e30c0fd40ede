#include "receivables/umov_contas_receber_emissao_bordero.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "parties/campos_parte.h"
#include "receivables/documento_receber_tela.h"
#include "receivables/regras_receber.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/movimentos_conta.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

DeclaracaoCadastro declaracaoBordero()
{
    DeclaracaoCadastro d = DeclaracaoDocumentoNumerado(QStringLiteral("BORDERO"), QStringLiteral("TIPO_BORDERO"));
    d.campos = {QStringLiteral("EMISSAO"), QStringLiteral("SITUACAO_TITULO"), QStringLiteral("CONTA"),
                QStringLiteral("BANCO"),   QStringLiteral("TOTAL"),           QStringLiteral("TIPO_BORDERO")};
    return d;
}

// A bordereau operation as every money operation of a list screen runs
// (treasury's): a refused posting or a duplicate is told and leaves nothing.
bool OperarBordero(QWidget* foco, const std::function<void(db::Transaction&)>& op)
{
    return OperarMovimentoTesouraria(foco, [&](db::Transaction& tr) {
        try {
            op(tr);
        } catch (const ErroLancamentoConta& e) {
            throw ErroMovimentoConta(e.mensagem());
        } catch (const db::Error& e) {
            if (!e.isUniqueViolation())
                throw;
            throw ErroMovimentoConta(QStringLiteral(
                "Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique..."));
        }
    });
}

QString DescricaoContaBordero(int conta)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", conta);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
}

// The document column's kind is typed in letters ("C", "NF"...): any other
// key that writes beeps and is dropped.
class LetrasDocumentoBordero : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* editor, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            const QString texto = static_cast<QKeyEvent*>(evento)->text();
            if (!texto.isEmpty() && texto.at(0).isPrint() && !texto.at(0).isLetter()) {
                QApplication::beep();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, evento);
    }
};

QString DataBordero(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

Tfrmmov_contas_receber_emissao_bordero::Tfrmmov_contas_receber_emissao_bordero(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_contas_receber_emissao_bordero"), QStringLiteral("Emissão do Borderô..."),
                       declaracaoBordero(), parent)
{
    // The number's own button and F4 open nothing: bordereaus are stepped.
    PrepararNumeroDocumentoTela(*this, edtnumero, true);

    edtsituacao_titulo = adicionarReferencia(ReferenciaCodigoTela(
        cadastros::situacaoTitulo(), QStringLiteral("SITUACAO_TITULO"), QStringLiteral("Situação")));
    edtsituacao_titulo->setObjectName(QStringLiteral("edtsituacao_titulo"));
    edtemissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    edttotal = AdicionarValor(*this, QStringLiteral("R$ Total"), QStringLiteral("TOTAL"));
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setReadOnly(true);
    edttotal->setFocusPolicy(Qt::NoFocus);

    CampoReferencia conta;
    conta.cadastro = CadastroContaCorrente();
    conta.coluna = QStringLiteral("CONTA");
    conta.rotulo = QStringLiteral("Conta Corrente");
    conta.aposLer = [this](const QVariant& codigo) { lerConta(codigo, false); };
    conta.aoSair = [this](const QVariant& codigo) { lerConta(codigo, true); };
    conta.aoEscolher = conta.aoSair;
    edtconta = adicionarReferencia(conta);
    edtconta->setObjectName(QStringLiteral("edtconta"));
    lblnome_banco = new QLabel(this);
    lblnome_banco->setObjectName(QStringLiteral("lblnome_banco"));
    adicionarCampo(QStringLiteral("Nome do Banco"), lblnome_banco);
    cbtipo_bordero = AdicionarCombo(*this, QStringLiteral("Tipo Borderô"), QStringLiteral("TIPO_BORDERO"),
                                    {BorderoDescontoDuplicata, BorderoSimplesRemessa});

    dbgrid = new QTableWidget(0, Colunas, this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setHorizontalHeaderLabels({QStringLiteral("Doc"), QStringLiteral("Série"), QStringLiteral("Número"),
                                       QStringLiteral("Parc."), QStringLiteral("Cliente"),
                                       QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Emissão"),
                                       QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    const int larguras[] = {40, 45, 75, 45, 65, 300, 85, 85, 95};
    for (int c = 0; c < Colunas; ++c)
        dbgrid->setColumnWidth(c, larguras[c]);
    dbgrid->verticalHeader()->hide();
    dbgrid->setItemDelegateForColumn(CDoc, new LetrasDocumentoBordero(dbgrid));
    dbgrid->setMinimumSize(900, 220);
    dbgrid->installEventFilter(this);
    formulario()->addRow(dbgrid);
    connect(dbgrid, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        if (!carregandoLista_ && coluna == CCliente)
            conferirLinha(linha);
    });

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimirBordero(); });

    declararGravacao([this](ui::Trigger t) { return gravarBordero(t); });
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluirBordero(); }, nullptr});

    escolherTitulo = [this](ChaveTitulo& chave) {
        TipoDocumento.clear();
        SerieDocumento.clear();
        NumeroDocumento = 0;
        SequenciaDocumento = 0;
        ClienteAtual = 0;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcons_titulo_receber_desconto_duplicata"), nullptr, true);
        }
        if (TipoDocumento.isEmpty() || NumeroDocumento <= 0)
            return false;
        chave = {TipoDocumento, ClienteAtual, NumeroDocumento, SerieDocumento.toInt(), SequenciaDocumento};
        return true;
    };
    escolherCliente = [this] {
        PedidoPesquisa p;
        p.modo = QStringLiteral("s");
        RestaurarTelaAtiva restaurar{windowTitle()};
        const RespostaPesquisa r =
            Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true); });
        return r.escolheu() ? r.codigo : 0;
    };
    emitirResumo = [this](const QList<TituloBordero>& titulos, const CabecalhoBordero& b) {
        ImprimirResumoBordero(titulos, b, this);
    };
    setMinimumWidth(960);
    montar();
}

CabecalhoBordero Tfrmmov_contas_receber_emissao_bordero::cabecalhoTela() const
{
    CabecalhoBordero c;
    c.numero = codigoDigitado();
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    c.emissao = emissao.asDate();
    c.situacaoTitulo = InteiroCampoTela(*this, QStringLiteral("SITUACAO_TITULO"));
    c.conta = InteiroCampoTela(*this, QStringLiteral("CONTA"));
    c.banco = InteiroCampoTela(*this, QStringLiteral("BANCO"));
    c.tipo = query1->field(QStringLiteral("TIPO_BORDERO")).asString();
    return c;
}

void Tfrmmov_contas_receber_emissao_bordero::lerConta(const QVariant& codigo, bool preencher)
{
    // The bank is always the account's boleto bank.
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT C.BANCO_BOLETO, B.NOME FROM CONTA C LEFT JOIN BANCO B ON B.CADASTRO = "
                                   "C.BANCO_BOLETO WHERE C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo.isNull() ? 0 : codigo.toInt());
    q.open();
    const bool achou = !codigo.isNull() && !q.isEmpty();
    lblnome_banco->setText(achou && !q.field(1).isNull() ? q.field(1).asString() : QString());
    const QVariant banco = achou ? q.field(0).value() : QVariant();
    tr.commit();
    if (preencher && query1->isActive() && query1->field(QStringLiteral("BANCO")).value() != banco) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("BANCO")).setValue(banco);
    }
}

void Tfrmmov_contas_receber_emissao_bordero::registroCarregado()
{
    QList<TituloBordero> titulos;
    lido_.reset();
    if (RegistroArmazenadoTela(*this)) {
        db::Transaction tr(dm->Interbase);
        lido_ = LerBordero(tr, codigoDigitado());
        titulos = TitulosBordero(tr, codigoDigitado());
        tr.commit();
    }
    mostrarTitulos(titulos);
    // Titles are typed into a new bordereau; a stored one keeps its list.
    dbgrid->setEnabled(ModoCadastro == 1 || guardandoCabecalho_);
}

void Tfrmmov_contas_receber_emissao_bordero::mostrarTitulos(const QList<TituloBordero>& titulos)
{
    carregandoLista_ = true;
    dbgrid->setRowCount(0);
    for (const TituloBordero& t : titulos) {
        const int l = dbgrid->rowCount();
        dbgrid->insertRow(l);
        const QStringList celulas = {t.chave.documento,
                                     QString::number(t.chave.serie),
                                     QString::number(t.chave.numero),
                                     QString::number(t.chave.seq),
                                     QString::number(t.chave.cliente),
                                     t.nomeCliente,
                                     DataBordero(t.emissao),
                                     DataBordero(t.vencimento),
                                     FormatarValorReceber(t.valor)};
        for (int c = 0; c < Colunas; ++c) {
            auto* item = new QTableWidgetItem(celulas[c]);
            if (c >= CNome)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            dbgrid->setItem(l, c, item);
        }
    }
    dbgrid->insertRow(dbgrid->rowCount()); // the row to type the next title in
    carregandoLista_ = false;
}

void Tfrmmov_contas_receber_emissao_bordero::mostrarTotal(double total)
{
    ui::LoadingGuard guarda(*dsquery);
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("TOTAL")).setDouble(total);
    dsquery->reload();
}

QList<ChaveTitulo> Tfrmmov_contas_receber_emissao_bordero::chavesDaLista() const
{
    QList<ChaveTitulo> chaves;
    auto texto = [this](int l, int c) { return dbgrid->item(l, c) ? dbgrid->item(l, c)->text().trimmed() : QString(); };
    for (int l = 0; l < dbgrid->rowCount(); ++l) {
        const int numero = (QStringLiteral("0") + texto(l, CNumero)).toInt();
        if (numero > 0 && !texto(l, CNome).isEmpty())
            chaves.append({texto(l, CDoc).toUpper(), (QStringLiteral("0") + texto(l, CCliente)).toInt(), numero,
                           (QStringLiteral("0") + texto(l, CSerie)).toInt(),
                           (QStringLiteral("0") + texto(l, CParc)).toInt()});
    }
    return chaves;
}

void Tfrmmov_contas_receber_emissao_bordero::conferirLinha(int linha)
{
    auto texto = [&](int c) { return dbgrid->item(linha, c) ? dbgrid->item(linha, c)->text().trimmed() : QString(); };
    QString doc = texto(CDoc).toUpper();
    if (doc == QLatin1String("C"))
        doc = QStringLiteral("CI");
    else if (doc == QLatin1String("N"))
        doc = QStringLiteral("NF");
    else if (doc == QLatin1String("R"))
        doc = QStringLiteral("RT");
    const ChaveTitulo chave{doc, (QStringLiteral("0") + texto(CCliente)).toInt(),
                            (QStringLiteral("0") + texto(CNumero)).toInt(),
                            (QStringLiteral("0") + texto(CSerie)).toInt(), (QStringLiteral("0") + texto(CParc)).toInt()};
    // The typed row is replaced by the list as stored; when nothing could be
    // read the row's input is dropped.
    if (!adicionarTitulo(chave))
        dbgrid->removeRow(linha);
}

bool Tfrmmov_contas_receber_emissao_bordero::adicionarTitulo(const ChaveTitulo& chave)
{
    if (!RegistroArmazenadoTela(*this))
        return false;
    const CabecalhoBordero b = cabecalhoTela();
    VinculoBordero v;
    bool descontavel = false;
    const bool feito = OperarBordero(dbgrid, [&](db::Transaction& tr) {
        descontavel = TituloDescontavel(tr, chave).has_value();
        if (descontavel)
            v = VincularTituloBordero(tr, b, chave);
    });
    if (!feito)
        return false;
    if (!v.mensagem.isEmpty())
        MensagemAtencao(v.mensagem);
    db::Transaction tr(dm->Interbase);
    const auto titulos = TitulosBordero(tr, b.numero);
    tr.commit();
    mostrarTitulos(titulos);
    if (descontavel)
        mostrarTotal(v.total);
    return true;
}

void Tfrmmov_contas_receber_emissao_bordero::removerLinha(int linha)
{
    const QList<ChaveTitulo> chaves = chavesDaLista();
    if (linha < 0 || linha >= chaves.size() || !RegistroArmazenadoTela(*this))
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão do Item do Borderô ?")))
        return;
    double total = 0;
    if (!OperarBordero(dbgrid, [&](db::Transaction& tr) {
            total = DesvincularTituloBordero(tr, codigoDigitado(), chaves[linha]);
        }))
        return;
    db::Transaction tr(dm->Interbase);
    const auto titulos = TitulosBordero(tr, codigoDigitado());
    tr.commit();
    mostrarTitulos(titulos);
    mostrarTotal(total);
    dbgrid->setFocus();
}

bool Tfrmmov_contas_receber_emissao_bordero::salvarCabecalho()
{
    dsquery->storeAll();
    const CabecalhoBordero c = cabecalhoTela();
    if (CampoTextoObrigatorio(c.situacaoTitulo > 0 ? QStringLiteral("x") : QString(),
                              QStringLiteral("Situação do Título"))) {
        FocarNaPagina(edtsituacao_titulo);
        return false;
    }
    if (!c.emissao.isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        FocarNaPagina(edtemissao);
        return false;
    }
    if (CampoTextoObrigatorio(c.conta > 0 ? QStringLiteral("x") : QString(), QStringLiteral("Conta"))) {
        FocarNaPagina(edtconta);
        return false;
    }
    if (CampoTextoObrigatorio(c.tipo, QStringLiteral("Tipo Borderô"))) {
        FocarNaPagina(cbtipo_bordero);
        return false;
    }
    if (c.numero <= 0)
        return false;
    const bool novo = !RegistroArmazenadoTela(*this);
    GravacaoBordero g;
    if (!OperarBordero(edtnumero, [&](db::Transaction& tr) {
            g = GravarCabecalhoBordero(tr, c, novo, ModoCadastro == 1, novo || !lido_ ? nullptr : &*lido_);
        }))
        return false;
    if (!g.gravado) {
        MensagemAtencao(g.mensagem);
        if (g.campoRecusa == QLatin1String("CONTA"))
            FocarNaPagina(edtconta);
        else if (g.campoRecusa == QLatin1String("EMISSAO"))
            FocarNaPagina(edtemissao);
        else if (g.campoRecusa == QLatin1String("TIPO_BORDERO"))
            FocarNaPagina(cbtipo_bordero);
        return false;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Numero %1").arg(g.numero),
                     g.inclusao ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), QString());
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    guardandoCabecalho_ = true;
    carregar(g.numero);
    guardandoCabecalho_ = false;
    return true;
}

bool Tfrmmov_contas_receber_emissao_bordero::gravarBordero(ui::Trigger origem)
{
    if (!query1->isActive())
        return false;
    const bool completo = origem == ui::Trigger::Button || origem == ui::Trigger::Key;
    if (!salvarCabecalho())
        return false;
    // A save on the way into the list stores the header alone.
    if (!completo)
        return true;
    const int numero = codigoDigitado();
    const QList<ChaveTitulo> chaves = chavesDaLista();
    std::optional<CabecalhoBordero> antes;
    {
        db::Transaction tr(dm->Interbase);
        antes = LerBordero(tr, numero);
        tr.commit();
    }
    if (!antes)
        return false;
    RelinkBordero r;
    bool concluido = false;
    {
        AbrirBarraProgresso(static_cast<int>(chaves.size()), QStringLiteral("Atualizando os Dados. Aguarde..."));
        struct FecharProgressoBordero {
            ~FecharProgressoBordero()
            {
                if (frmbarra_progresso)
                    frmbarra_progresso->fechar();
            }
        } fechar;
        // The bar moves about every 5 % of the titles.
        const int passo = std::max(1, static_cast<int>(chaves.size()) / 20);
        concluido = OperarBordero(btnGravar, [&](db::Transaction& tr) {
            r = ConcluirBordero(tr, numero, chaves, [passo](int ligados) {
                if (ligados % passo == 0)
                    AvancarBarraProgresso(passo);
            });
        });
    }
    if (!concluido)
        return false;
    // The credit told is the one posted: a title refused while the list was
    // linked again is not in it.
    if (antes->tipo == BorderoDescontoDuplicata && os::roundMoney(r.lancado) != 0)
        MensagemAtencao(QStringLiteral("O sistema irá %1 o valor de R$ %2\r na conta Corrente %3.")
                            .arg(r.lancado > 0 ? QStringLiteral("creditar") : QStringLiteral("estornar"),
                                 FormatarValorReceber(std::abs(r.lancado)), DescricaoContaBordero(antes->conta)));
    for (const QString& recusa : r.recusas)
        MensagemAtencao(recusa);
    imprimirBordero();
    limpar();
    return true;
}

void Tfrmmov_contas_receber_emissao_bordero::excluirBordero()
{
    const auto aExcluir = NumeroDocumentoAExcluir(*this);
    if (!aExcluir)
        return;
    const int numero = *aExcluir;
    std::optional<CabecalhoBordero> b;
    {
        db::Transaction tr(dm->Interbase);
        b = LerBordero(tr, numero);
        tr.commit();
    }
    if (!b) {
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        FocarNaPagina(edtnumero);
        return;
    }
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        limpar();
        return;
    }
    // The reversal told is the one made, read under the deletion's lock.
    double estornado = 0;
    if (!OperarBordero(btnExcluir, [&](db::Transaction& tr) { estornado = ExcluirBordero(tr, numero); }))
        return;
    if (estornado != 0)
        MensagemAtencao(QStringLiteral("O sistema irá estornar o valor de R$ %1\r na conta Corrente %2.")
                            .arg(FormatarValorReceber(estornado), DescricaoContaBordero(b->conta)));
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Numero %1").arg(numero), QStringLiteral("Exclusão"),
                     QString());
    limpar();
}

void Tfrmmov_contas_receber_emissao_bordero::imprimirBordero()
{
    if (!query1->isActive())
        return;
    if (btnImprimir->hasFocus() && !salvarCabecalho())
        return;
    QList<TituloBordero> titulos;
    std::optional<CabecalhoBordero> b;
    {
        db::Transaction tr(dm->Interbase);
        b = LerBordero(tr, codigoDigitado());
        if (b)
            titulos = TitulosBordero(tr, b->numero);
        tr.commit();
    }
    if (!b || titulos.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    std::sort(titulos.begin(), titulos.end(), [](const TituloBordero& a, const TituloBordero& c) {
        return std::pair(a.chave.numero, a.chave.seq) < std::pair(c.chave.numero, c.chave.seq);
    });
    emitirResumo(titulos, *b);
}

bool Tfrmmov_contas_receber_emissao_bordero::entrarGrade()
{
    if (!query1->isActive() || RegistroArmazenadoTela(*this))
        return true;
    // The header is stored before its first title is typed.
    if (!salvarCabecalho())
        return false;
    dbgrid->setEnabled(true);
    return true;
}

bool Tfrmmov_contas_receber_emissao_bordero::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgrid && evento->type() == QEvent::FocusIn && !entrarGrade())
        return true;
    if (objeto == dbgrid && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Delete) {
            if (!(k->modifiers() & Qt::ControlModifier))
                removerLinha(dbgrid->currentRow());
            return true;
        }
        if (k->key() == Qt::Key_F4 && dbgrid->currentColumn() == CDoc) {
            ChaveTitulo chave;
            if (escolherTitulo && escolherTitulo(chave))
                adicionarTitulo(chave);
            return true;
        }
        if (k->key() == Qt::Key_F4 && dbgrid->currentColumn() == CCliente) {
            preencherClienteLinha(dbgrid->currentRow());
            return true;
        }
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && k->modifiers() == Qt::NoModifier &&
            moverNaGrade(k->key()))
            return true;
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

void Tfrmmov_contas_receber_emissao_bordero::preencherClienteLinha(int linha)
{
    if (linha < 0 || !escolherCliente)
        return;
    const int cliente = escolherCliente();
    if (cliente <= 0)
        return;
    QString nome;
    {
        db::Transaction tr(dm->Interbase);
        db::Query q(tr, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CADASTRO", cliente);
        q.open();
        nome = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
        tr.commit();
    }
    carregandoLista_ = true;
    auto* itemNome = new QTableWidgetItem(nome);
    itemNome->setFlags(itemNome->flags() & ~Qt::ItemIsEditable);
    dbgrid->setItem(linha, CNome, itemNome);
    carregandoLista_ = false;
    // The key is complete now: the title is checked as when the column is left.
    dbgrid->setItem(linha, CCliente, new QTableWidgetItem(QString::number(cliente)));
}

bool Tfrmmov_contas_receber_emissao_bordero::moverNaGrade(int tecla)
{
    const int linha = dbgrid->currentRow();
    if (tecla == Qt::Key_Up) {
        if (linha > 0 || dbgrid->currentColumn() > CDoc)
            return false;
        cbtipo_bordero->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // Down goes to the first column; past a filled last row a new row is started.
    if (linha == dbgrid->rowCount() - 1) {
        bool preenchida = false;
        for (int c = 0; c < Colunas; ++c)
            if (dbgrid->item(linha, c) && !dbgrid->item(linha, c)->text().trimmed().isEmpty())
                preenchida = true;
        if (!preenchida) {
            dbgrid->setCurrentCell(linha, CDoc);
            return true;
        }
        dbgrid->insertRow(dbgrid->rowCount());
    }
    dbgrid->setCurrentCell(linha + 1, CDoc);
    return true;
}

void ImprimirResumoBordero(const QList<TituloBordero>& titulos, const CabecalhoBordero& b, QWidget* pai)
{
    QString nomeBanco;
    QString descricaoSituacao;
    {
        db::Transaction tr(dm->Interbase);
        db::Query q(tr, QStringLiteral("SELECT (SELECT NOME FROM BANCO WHERE CADASTRO = :BANCO), (SELECT DESCRICAO FROM "
                                       "SITUACAO_TITULO WHERE EMPRESA = :EMPRESA AND CADASTRO = :SITUACAO) FROM "
                                       "RDB$DATABASE"));
        q.setInt("BANCO", b.banco);
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("SITUACAO", b.situacaoTitulo);
        q.open();
        nomeBanco = q.field(0).asString();
        descricaoSituacao = q.field(1).asString();
        tr.commit();
    }
    report::Report relatorio;
    report::MemoryDataSource fonte;
    MontarResumoBordero(relatorio, fonte, titulos, b, nomeBanco, descricaoSituacao);
    const int destino = PerguntarDestinoRelatorio(false, false, pai);
    relatorio.setPaperCode(TipoPapel);
    SaidaRelatorio(relatorio, destino, pai);
}

void MontarResumoBordero(report::Report& relatorio, report::MemoryDataSource& fonte,
                         const QList<TituloBordero>& titulos, const CabecalhoBordero& b, const QString& nomeBanco,
                         const QString& descricaoSituacao)
{
    fonte.setFieldNames({QStringLiteral("NUMERO"), QStringLiteral("SEQ"), QStringLiteral("CLIENTE"),
                         QStringLiteral("NOME_CLIENTE"), QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR")});
    fonte.clear();
    for (const TituloBordero& t : titulos)
        fonte.addRow({t.chave.numero, t.chave.seq, t.chave.cliente, t.nomeCliente, t.vencimento, t.valor});
    relatorio.setTitle(QStringLiteral("Emissão do Resumo do Borderô..."));
    relatorio.setDataSource(&fonte);
    report::Layout& l = relatorio.layout();
    QFont fixa(QStringLiteral("Monospace"), 8);
    fixa.setStyleHint(QFont::TypeWriter);
    l.font = fixa;
    const double w = l.width();
    const double h = 12;
    report::Band& ph = l.pageHeader;
    ph.addLabel({0, 0, w * 0.6, h}, ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO));
    ph.addSystemText({w * 0.6, 0, w * 0.4, h}, QStringLiteral("Data: {date}   Hora: {time}   Página: {page}"),
                     Qt::AlignRight);
    ph.addLabel({0, h, w, h}, QStringLiteral("Resumo do Borderô"), Qt::AlignHCenter).setBold();
    ph.addLine(2 * h + 2);
    ph.height = 2 * h + 6;
    report::Band& ch = l.columnHeader;
    ch.addLabel({0, 0, w / 2, h}, QStringLiteral("Borderô..: %1").arg(b.numero));
    ch.addLabel({w / 2, 0, w / 2, h}, QStringLiteral("Emissão.....: %1").arg(DataBordero(b.emissao)));
    ch.addLabel({0, h, w / 2, h}, QStringLiteral("Banco.....: %1 %2").arg(b.banco).arg(nomeBanco));
    ch.addLabel({w / 2, h, w / 2, h}, QStringLiteral("Cobrança.: %1 %2").arg(b.situacaoTitulo).arg(descricaoSituacao));
    ch.addLine(2 * h + 2);
    const double x[] = {0, 70, 110, 170, 420, 500};
    const double larg[] = {68, 38, 58, 248, 78, w - 500};
    const QStringList cab = {QStringLiteral("Número"), QStringLiteral("Parc."), QStringLiteral("Cliente"),
                             QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Vencimento"),
                             QStringLiteral("Valor")};
    for (int i = 0; i < 6; ++i)
        ch.addLabel({x[i], 2 * h + 4, larg[i], h}, cab[i], i == 5 ? Qt::AlignRight : Qt::AlignLeft);
    ch.addLine(3 * h + 6);
    ch.height = 3 * h + 10;
    report::Band& d = l.detail;
    d.addField({x[0], 0, larg[0], h}, QStringLiteral("NUMERO"), QStringLiteral("0"));
    d.addField({x[1], 0, larg[1], h}, QStringLiteral("SEQ"), QStringLiteral("0"));
    d.addField({x[2], 0, larg[2], h}, QStringLiteral("CLIENTE"), QStringLiteral("0"));
    d.addField({x[3], 0, larg[3], h}, QStringLiteral("NOME_CLIENTE"));
    d.addField({x[4], 0, larg[4], h}, QStringLiteral("VENCIMENTO"), QStringLiteral("dd/MM/yyyy"));
    d.addField({x[5], 0, larg[5], h}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.height = h;
    report::Band& s = l.summary;
    s.addLine(2);
    s.addLabel({0, 6, 100, h}, QStringLiteral("Duplicatas...:"));
    s.addTotal({100, 6, 60, h}, report::TotalKind::Count, QStringLiteral("NUMERO"), QStringLiteral("0"));
    s.addLabel({x[4], 6, larg[4], h}, QStringLiteral("Total..:"), Qt::AlignRight);
    s.addTotal({x[5], 6, larg[5], h}, report::TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    s.height = h + 10;
}
