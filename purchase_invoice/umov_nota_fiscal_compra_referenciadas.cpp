// The entry screen's documents named by other documents: the referenced
// sales invoices or purchase entries typed in their grid, the invoice a
// freight bill carried, the CT-e's cities and the ICMS of freight and utility
// bills worked out from their base and rate.
#include "purchase_invoice/umov_nota_fiscal_compra.h"

#include "purchase_invoice/campos_entrada.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "purchase_invoice/detalhes_entrada.h"
#include "purchase_invoice/documentos_referenciados.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace dr = documentos_referenciados;

namespace {

// The added zero turns empty text into "0", and the parse is decimal, so "12" becomes "012" and
// gives 12. Text that is no number, such as "abc" or "-5", fails to parse as "0abc" or "0-5" and
// gives 0, as does a number too large for an int. Callers take 0 as nothing typed.
int inteiroDigitado(const QString& texto) { return (QStringLiteral("0") + texto.trimmed()).toInt(); }

// What a lookup of sales invoices answered: its series and number (none: 0).
std::pair<int, int> pesquisarNotaVenda(QWidget* tela)
{
    PedidoPesquisa p;
    p.indiceNome = QStringLiteral("IDXEMISSAO_NOTA_FISCAL");
    p.modo = QStringLiteral("s");
    // The lookup answers through two channels: the number in its reply and the series in this
    // global. Clearing it first keeps the series of an earlier lookup from being paired with the
    // new number.
    SerieDocumento.clear();
    const RespostaPesquisa r =
        Pesquisar(p, [tela] { AbrirFormulario(QStringLiteral("Tfrmcons_nota_fiscal_venda"), tela, true); });
    // The title is put back before the answer is tested, so a cancelled lookup restores it as
    // well.
    TituloTelaAtiva = tela->windowTitle();
    if (!r.escolheu() || r.codigo <= 0)
        return {0, 0};
    return {SerieDocumento.toInt(), r.codigo};
}

// The internal number of the purchase entry chosen in its lookup (none: 0).
int pesquisarNotaCompra(QWidget* tela, const QString& indice)
{
    // The index name comes from the caller, since the freight bill and the reference grid open
    // this lookup with different ones. The title is put back here too, whatever was answered.
    PedidoPesquisa p;
    p.indiceNome = indice;
    p.modo = QStringLiteral("s");
    const RespostaPesquisa r =
        Pesquisar(p, [tela] { AbrirFormulario(QStringLiteral("Tfrmcons_nota_fiscal_compra"), tela, true); });
    TituloTelaAtiva = tela->windowTitle();
    return r.escolheu() && r.codigo > 0 ? r.codigo : 0;
}

// Text for the label under the carried sales invoice. An invoice not found gives an empty string,
// which blanks the label. The names go in through one arg call with several strings, which
// replaces its markers in a single pass, so a percent sign and digit inside a client's name is not
// taken for a marker.
QString textoNotaVenda(const dr::NotaVenda& n)
{
    if (!n.achada)
        return {};
    QString t = QStringLiteral("Cliente: %1 - %2   %3 / %4").arg(n.cliente).arg(n.nomeCliente, n.cidadeCliente,
                                                                          n.estadoCliente);
    t += QStringLiteral("\rTransportadora: %1 - %2   Frete: %3").arg(n.transportadora).arg(n.nomeTransportadora,
                                                                                      n.descricaoModalidadeFrete);
    // The redispatch part appears only when there is a carrier code above 0.
    if (n.redespacho > 0)
        t += QStringLiteral("   Redespacho: %1 - %2 ( %3 )").arg(n.redespacho).arg(n.nomeRedespacho, n.tipoRedespacho);
    return t;
}

// Counterpart for a purchase entry: empty when not found, otherwise the supplier, the address and
// the total with two decimals.
QString textoNotaCompra(const dr::NotaCompra& n)
{
    if (!n.achada)
        return {};
    return QStringLiteral("%1\r%2 - %3 - %4   Total: %5")
        .arg(n.nomeFornecedor, n.enderecoFornecedor, n.bairroFornecedor, n.cidadeFornecedor,
             os::formatNumber(n.total, 2));
}

} // namespace

// ---- the invoice a freight bill carried --------------------------------------

void Tfrmmov_nota_fiscal_compra::montarNotasTransportadas()
{
    // Kept now because adicionarEm further down redirects the field builders to each group's own
    // form. Both groups must be added as rows of this outer form, not inside one another.
    QFormLayout* frete = formularioAtual();
    // The CT-e's cities: the code, the name beside it, the state read.
    const auto cidade = [this](const char* coluna, const char* nome, const char* estado, const char* rotulo) {
        CampoReferencia c;
        c.cadastro = cadastros::cidade();
        c.coluna = QString::fromLatin1(coluna);
        c.rotulo = QString::fromUtf8(rotulo);
        c.textoPesquisaDescricao = false;
        // aposLer runs long after this builder has returned, so it captures QString copies of the
        // column names by value.
        const QString colunaNome = QString::fromLatin1(nome), colunaEstado = QString::fromLatin1(estado);
        c.aposLer = [this, colunaNome, colunaEstado](const QVariant& codigo) {
            db::Query q(*trquery1, QStringLiteral("SELECT NOME, ESTADO FROM CIDADE WHERE CADASTRO = :C"));
            q.setInt(QStringLiteral("C"), codigo.isNull() ? 0 : codigo.toInt());
            q.open();
            // A null code or an unknown city leaves both texts empty, and the lines below then
            // blank the name and the state instead of keeping those of the previous city.
            const bool achada = !codigo.isNull() && !q.isEmpty();
            const QString nome = achada && !q.field(0).isNull() ? q.field(0).asString().trimmed() : QString();
            const QString estado = achada && !q.field(1).isNull() ? q.field(1).asString().trimmed() : QString();
            // A row loaded with what it stores is left as it is.
            if (!query1->isActive() || (texto(colunaNome.toLatin1().constData()) == nome
                                        && texto(colunaEstado.toLatin1().constData()) == estado))
                return;
            if (!query1->isEditing())
                query1->edit();
            query1->field(colunaNome).setValue(db::textOrNull(nome));
            query1->field(colunaEstado).setValue(db::textOrNull(estado));
        };
        ui::DataCodeEdit* e = adicionarReferencia(c);
        // The name follows the "edt" plus lower-case column pattern by which irParaParada finds
        // the field of a stop.
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(coluna).toLower());
        ui::DataLineEdit* uf = adicionarTexto(QStringLiteral("UF"), colunaEstado);
        uf->setObjectName(QStringLiteral("edt") + colunaEstado.toLower());
        // The state is filled by aposLer from the city, so it cannot be typed and is passed over
        // by the focus.
        uf->setReadOnly(true);
        uf->setFocusPolicy(Qt::NoFocus);
        uf->setMaximumWidth(40);
        juntarNaLinha(e, uf);
        return e;
    };
    edtcidade_inicio_cte = cidade("CIDADE_INICIO_CTE", "NOME_CIDADE_INICIO_CTE", "ESTADO_INICIO_CTE", "Cidade Início");
    edtcidade_fim_cte = cidade("CIDADE_FIM_CTE", "NOME_CIDADE_FIM_CTE", "ESTADO_FIM_CTE", "Cidade Fim");
    juntarNaLinha(edtcidade_inicio_cte, edtcidade_fim_cte);

    // The carried sales invoice.
    grpnota_venda = new QGroupBox(QStringLiteral(" Nota Fiscal de Venda  "));
    grpnota_venda->setObjectName(QStringLiteral("grpnota_venda"));
    frete->addRow(grpnota_venda);
    adicionarEm(new QFormLayout(grpnota_venda));
    edtserie_nota_fiscal_saida = adicionarTexto(QStringLiteral("Série"), QStringLiteral("SERIE_NOTA_FISCAL_SAIDA"));
    edtserie_nota_fiscal_saida->setObjectName(QStringLiteral("edtserie_nota_fiscal_saida"));
    edtnumero_nota_fiscal_saida =
        adicionarTexto(QStringLiteral("Nº Nota Fiscal ( F4 )"), QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"));
    edtnumero_nota_fiscal_saida->setObjectName(QStringLiteral("edtnumero_nota_fiscal_saida"));
    edtserie_nota_fiscal_saida->setMaximumWidth(60);
    edtnumero_nota_fiscal_saida->setMaximumWidth(110);
    juntarNaLinha(edtserie_nota_fiscal_saida, edtnumero_nota_fiscal_saida);
    lbnota_fiscal_saida = new QLabel(grpnota_venda);
    lbnota_fiscal_saida->setObjectName(QStringLiteral("lbnota_fiscal_saida"));
    formularioAtual()->addRow(lbnota_fiscal_saida);

    // A sales invoice read for the freight bill: refused with its message, or
    // its number and series into the header (nothing found: both cleared).
    const auto lerVenda = [this](int serie, int numero) -> std::optional<dr::NotaVenda> {
        // Has three outcomes. A valid invoice is returned; one that is missing, or whose status is
        // refused, gives nullopt, with a message only for the status; a refused freight mode
        // throws.
        const dr::NotaVenda n = dr::LerNotaVenda(*trquery1, EmpresaAtual, serie, numero);
        if (n.achada && !dr::NotaVendaValida(n.status))
            MensagemAtencao(dr::MensagemStatusNotaVenda(n));
        if (!n.achada || !dr::NotaVendaValida(n.status))
            return std::nullopt;
        // The company pays only the freight it hired.
        if (n.modalidadeFrete && *n.modalidadeFrete != 0) {
            // An invoice without a freight mode passes, mode 0 passes, and mode 1, for instance,
            // is refused. Throwing instead of returning nullopt matters: the callers answer
            // nullopt by clearing the header, while the exception leaves it as it was.
            MensagemAtencao(dr::MensagemModalidadeFrete(n.descricaoModalidadeFrete));
            throw ui::SilentAbort();
        }
        return n;
    };
    // Writes the series and the label but not the number, which each caller must handle: the text
    // setter returns it as the field's value, and the F4 action sets it itself.
    const auto aplicarVenda = [this](const std::optional<dr::NotaVenda>& n) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("SERIE_NOTA_FISCAL_SAIDA")).setValue(n ? db::codeOrNull(n->serie) : QVariant());
        lbnota_fiscal_saida->setText(n ? textoNotaVenda(*n) : QString());
    };
    query1->setTextSetter(QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"),
                          [this, lerVenda, aplicarVenda](db::Field, const QString& t) -> QVariant {
                              const int numero = inteiroDigitado(t);
                              // Emptying the number clears the label and stores null without
                              // looking for an invoice.
                              if (numero <= 0) {
                                  lbnota_fiscal_saida->clear();
                                  return {};
                              }
                              const auto n = lerVenda(inteiro("SERIE_NOTA_FISCAL_SAIDA"), numero);
                              // Asked before aplicarVenda touches the header. A yes means that
                              // another freight bill is about to be loaded, so the typed number is
                              // abandoned by the exception.
                              if (n && VerificarConhecimentoNotaVenda(n->serie, n->numero))
                                  throw ui::SilentAbort();
                              aplicarVenda(n);
                              return n ? QVariant(n->numero) : QVariant();
                          });
    // Typing a series does not read the invoice. It only checks the new series with the number
    // already in the header for an existing freight bill; the invoice itself is read when the
    // number is typed.
    query1->setTextSetter(QStringLiteral("SERIE_NOTA_FISCAL_SAIDA"), [this](db::Field, const QString& t) -> QVariant {
        const int serie = inteiroDigitado(t);
        if (VerificarConhecimentoNotaVenda(serie, inteiro("NUMERO_NOTA_FISCAL_SAIDA")))
            throw ui::SilentAbort();
        return db::codeOrNull(serie);
    });
    // F4 on the number follows the same path as typing: read, ask about an existing freight bill,
    // then fill in. The difference is that refusals end in a plain return here, since no text
    // setter is waiting for a value.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this, lerVenda, aplicarVenda] {
                          if (!Editavel)
                              return;
                          const auto [serie, numero] = pesquisarNotaVenda(this);
                          if (numero <= 0)
                              return;
                          std::optional<dr::NotaVenda> n;
                          try {
                              n = lerVenda(serie, numero);
                          } catch (const ui::SilentAbort&) {
                              return; // refused: what was there stays
                          }
                          if (n && VerificarConhecimentoNotaVenda(n->serie, n->numero))
                              return;
                          aplicarVenda(n);
                          // An invoice refused for its status arrives here as nullopt, so its
                          // number is cleared together with the series that aplicarVenda has just
                          // emptied.
                          query1->field(QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"))
                              .setValue(n ? QVariant(n->numero) : QVariant());
                      },
                      false, edtnumero_nota_fiscal_saida});

    // The carried purchase entry.
    grpnota_compra = new QGroupBox(QStringLiteral(" Nota Fiscal de Compra  "));
    grpnota_compra->setObjectName(QStringLiteral("grpnota_compra"));
    // Uses the outer form kept at the start, as the current form is by now the sales group's.
    frete->addRow(grpnota_compra);
    adicionarEm(new QFormLayout(grpnota_compra));
    edtserie_nota_fiscal_entrada = adicionarTexto(QStringLiteral("Série"), QStringLiteral("SERIE_NOTA_FISCAL_ENTRADA"));
    edtnumero_nota_fiscal_entrada =
        adicionarTexto(QStringLiteral("Nº Nota Fiscal ( F4 )"), QStringLiteral("NUMERO_NOTA_FISCAL_ENTRADA"));
    edtcnpj_fornecedor_nota_entrada =
        adicionarTexto(QStringLiteral("CNPJ Fornecedor ( F4 )"), QStringLiteral("CNPJ_FORNECEDOR_NOTA_ENTRADA"));
    edtserie_nota_fiscal_entrada->setObjectName(QStringLiteral("edtserie_nota_fiscal_entrada"));
    edtnumero_nota_fiscal_entrada->setObjectName(QStringLiteral("edtnumero_nota_fiscal_entrada"));
    edtcnpj_fornecedor_nota_entrada->setObjectName(QStringLiteral("edtcnpj_fornecedor_nota_entrada"));
    edtserie_nota_fiscal_entrada->setMaximumWidth(60);
    edtnumero_nota_fiscal_entrada->setMaximumWidth(110);
    edtcnpj_fornecedor_nota_entrada->setMaximumWidth(160);
    juntarNaLinha(edtserie_nota_fiscal_entrada, edtnumero_nota_fiscal_entrada);
    juntarNaLinha(edtserie_nota_fiscal_entrada, edtcnpj_fornecedor_nota_entrada);
    lbnota_fiscal_entrada = new QLabel(grpnota_compra);
    lbnota_fiscal_entrada->setObjectName(QStringLiteral("lbnota_fiscal_entrada"));
    formularioAtual()->addRow(lbnota_fiscal_entrada);
    query1->setTextSetter(QStringLiteral("SERIE_NOTA_FISCAL_ENTRADA"), [this](db::Field, const QString& t) -> QVariant {
        // The series of a purchase entry is text, unlike the numeric one of the sales invoices: "
        // a1 " becomes "A1" both for the search and for the field.
        const QString serie = t.trimmed().toUpper();
        // While a setter runs, its field still holds the old value, so the new one is passed as an
        // argument and the other two parts of the key are read from the header. The setters of the
        // number and of the CNPJ follow the same pattern.
        decidirNotaCompraTransportada(serie, inteiro("NUMERO_NOTA_FISCAL_ENTRADA"), texto("CNPJ_FORNECEDOR_NOTA_ENTRADA"));
        return db::textOrNull(serie);
    });
    query1->setTextSetter(QStringLiteral("NUMERO_NOTA_FISCAL_ENTRADA"), [this](db::Field, const QString& t) -> QVariant {
        const int nota = inteiroDigitado(t);
        decidirNotaCompraTransportada(texto("SERIE_NOTA_FISCAL_ENTRADA"), nota, texto("CNPJ_FORNECEDOR_NOTA_ENTRADA"));
        return db::codeOrNull(nota);
    });
    // The supplier by its CNPJ/CPF: checked, formatted, then its entry.
    const auto aplicarCnpj = [this](const QString& formatado) {
        db::Query f(*trquery1, QStringLiteral("SELECT FIRST 1 CADASTRO FROM FORNECEDOR WHERE EMPRESA = :E AND CNPJ_CPF = "
                                              ":C ORDER BY CADASTRO"));
        f.setInt(QStringLiteral("E"), EmpresaAtual);
        f.setString(QStringLiteral("C"), formatado);
        f.open();
        // An empty document, or one that belongs to no supplier of the company, clears the label
        // and gives an empty string, which the setter turns into an empty field.
        if (formatado.isEmpty() || f.isEmpty()) {
            lbnota_fiscal_entrada->clear();
            return QString();
        }
        decidirNotaCompraTransportada(texto("SERIE_NOTA_FISCAL_ENTRADA"), inteiro("NUMERO_NOTA_FISCAL_ENTRADA"),
                                      formatado);
        return formatado;
    };
    query1->setTextSetter(QStringLiteral("CNPJ_FORNECEDOR_NOTA_ENTRADA"),
                          [this, aplicarCnpj](db::Field, const QString& t) -> QVariant {
                              // Leaving through "Limpar" or "Sair" checks nothing.
                              QWidget* foco = QApplication::focusWidget();
                              // By the time a field is being left, focusWidget already names the
                              // widget that receives the focus, which is how the two buttons are
                              // recognised. It can be null when the application has no focus,
                              // hence the first test.
                              const bool saindo = foco && (foco == btnlimpar || foco == btnSair);
                              const QString achado = aplicarCnpj(CnpjCpfFornecedorDigitado(t, saindo));
                              return db::textOrNull(achado);
                          });
    // The series and the number open the lookup of entries, and a choice there fills the whole
    // key. The CNPJ field has its own F4 below, which chooses a supplier and changes only that
    // part of the key.
    for (ui::DataLineEdit* e : {edtserie_nota_fiscal_entrada, edtnumero_nota_fiscal_entrada})
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                              if (!Editavel)
                                  return;
                              // The answer is the internal number of the entry, not the number
                              // printed on the document.
                              const int numero = pesquisarNotaCompra(this, QStringLiteral("IDXEMISSAO_ENTRADA"));
                              if (numero > 0)
                                  preencherNotaCompraTransportada(numero);
                          },
                          false, e});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this, aplicarCnpj] {
                          if (!Editavel)
                              return;
                          const int codigo = PesquisarFornecedor(QString());
                          if (codigo <= 0)
                              return;
                          db::Query f(*trquery1, QStringLiteral("SELECT CNPJ_CPF FROM FORNECEDOR WHERE EMPRESA = :E "
                                                                "AND CADASTRO = :C"));
                          f.setInt(QStringLiteral("E"), EmpresaAtual);
                          f.setInt(QStringLiteral("C"), codigo);
                          f.open();
                          // A supplier without a document gives an empty string, which empties the
                          // field; aplicarCnpj then clears the label.
                          const QString cnpj = f.isEmpty() || f.field(0).isNull() ? QString()
                                                                                  : f.field(0).asString().trimmed();
                          if (!query1->isEditing())
                              query1->edit();
                          query1->field(QStringLiteral("CNPJ_FORNECEDOR_NOTA_ENTRADA"))
                              .setValue(db::textOrNull(cnpj));
                          // The field has already been set above, so the returned text is not
                          // needed. The call is made for the entry it looks up and the label it
                          // updates.
                          aplicarCnpj(cnpj);
                      },
                      false, edtcnpj_fornecedor_nota_entrada});

    // The ICMS of freight and utility bills follows their base and rate.
    for (ui::DataLineEdit* e : {edtbase_icms, edtaliquota_icms})
        connect(e, &ui::DataLineEdit::left, this, [this] { calcularIcmsDocumento(); });
}

// True means that the user chose to go to the freight bill already entered, so the caller must
// drop its change and write nothing more. False means that there is no such bill, or that the user
// wants to go on with the one being typed.
bool Tfrmmov_nota_fiscal_compra::VerificarConhecimentoNotaVenda(int serie, int numero)
{
    const auto outro = dr::ConhecimentoDaNotaVenda(*trquery1, EmpresaAtual, serie, numero, inteiro("NUMERO"));
    if (!outro || !Confirmar(dr::PerguntaConhecimentoExistente(numero)))
        return false;
    // The freight bill already entered takes the place of the one typed.
    const int existente = *outro;
    // The reload waits for the event loop because this method is called from inside field setters
    // and key actions, and replacing the record there would pull it from under them. With this as
    // the context object, the timer does nothing once the screen is gone.
    QTimer::singleShot(0, this, [this, existente] {
        desfazerAlteracoes();
        carregar(existente);
    });
    return true;
}

void Tfrmmov_nota_fiscal_compra::preencherNotaCompraTransportada(int numeroEntrada)
{
    dr::NotaCompra n = dr::LerNotaCompra(*trquery1, EmpresaAtual, numeroEntrada);
    // An entry with a refused status is swapped for an empty value after its message, so the lines
    // below clear the header and the label by the same path as for an entry not found.
    if (n.achada && !dr::NotaCompraValida(n.status)) {
        MensagemAtencao(dr::MensagemStatusNotaCompra(n));
        n = {};
    }
    if (!query1->isEditing())
        query1->edit();
    // Two different numbers are stored: this one is the internal number that links to the entry,
    // while NUMERO_NOTA_FISCAL_ENTRADA holds the number of the document itself.
    query1->field(QStringLiteral("NUMERO_LANCAMENTO_NOTA_ENTRADA")).setValue(db::codeOrNull(n.numero));
    query1->field(QStringLiteral("SERIE_NOTA_FISCAL_ENTRADA"))
        .setValue(db::textOrNull(n.serie));
    query1->field(QStringLiteral("NUMERO_NOTA_FISCAL_ENTRADA")).setValue(db::codeOrNull(n.nota));
    query1->field(QStringLiteral("CNPJ_FORNECEDOR_NOTA_ENTRADA"))
        .setValue(db::textOrNull(n.cnpjCpfFornecedor));
    lbnota_fiscal_entrada->setText(textoNotaCompra(n));
}

// Finds the carried entry from the typed series, number and CNPJ. It writes only the internal link
// and the label, never the three typed fields, because it is called from their own setters, where
// the field's value is still to be returned.
void Tfrmmov_nota_fiscal_compra::decidirNotaCompraTransportada(const QString& serie, int nota, const QString& cnpj)
{
    const int numero = dr::NumeroEntradaPorDocumento(*trquery1, EmpresaAtual, serie, nota, cnpj);
    // A negative answer leaves the link and the label as they are, whereas 0 below clears both.
    // The two must be kept apart.
    if (numero < 0)
        return;
    if (!query1->isEditing())
        query1->edit();
    if (numero == 0) {
        query1->field(QStringLiteral("NUMERO_LANCAMENTO_NOTA_ENTRADA")).setNull();
        lbnota_fiscal_entrada->clear();
        return;
    }
    dr::NotaCompra n = dr::LerNotaCompra(*trquery1, EmpresaAtual, numero);
    // After the message a refused entry is treated as an empty one, so no link to it is stored and
    // the label goes blank.
    if (n.achada && !dr::NotaCompraValida(n.status)) {
        MensagemAtencao(dr::MensagemStatusNotaCompra(n));
        n = {};
    }
    query1->field(QStringLiteral("NUMERO_LANCAMENTO_NOTA_ENTRADA")).setValue(db::codeOrNull(n.numero));
    lbnota_fiscal_entrada->setText(textoNotaCompra(n));
}

void Tfrmmov_nota_fiscal_compra::mostrarNotasTransportadas()
{
    // The label exists only after montarNotasTransportadas has run, so it also serves as the sign
    // that both groups have been built.
    if (!lbnota_fiscal_saida)
        return;
    const int numeroVenda = inteiro("NUMERO_NOTA_FISCAL_SAIDA");
    // Only shows what is stored: no status check, no question and no write to the header, so
    // loading an old freight bill opens no dialog. The sales invoice is found by series and
    // number, the purchase entry by its internal number.
    lbnota_fiscal_saida->setText(
        numeroVenda > 0
            ? textoNotaVenda(dr::LerNotaVenda(*trquery1, EmpresaAtual, inteiro("SERIE_NOTA_FISCAL_SAIDA"), numeroVenda))
            : QString());
    const int entrada = inteiro("NUMERO_LANCAMENTO_NOTA_ENTRADA");
    lbnota_fiscal_entrada->setText(entrada > 0 ? textoNotaCompra(dr::LerNotaCompra(*trquery1, EmpresaAtual, entrada))
                                               : QString());
}

void Tfrmmov_nota_fiscal_compra::calcularIcmsDocumento()
{
    // Runs whenever the base or the rate is left, for whatever type of document, so the type is
    // tested here. Other types keep the ICMS they have.
    const QString tipo = rgtipo_nota_fiscal->currentValue();
    if (!Editavel || (tipo != nota_compra::ConhecimentoFrete && tipo != nota_compra::EnergiaEletrica
                      && tipo != nota_compra::Telefone))
        return;
    const double valor = dr::ValorIcmsDocumento(numero("BASE_ICMS"), numero("ALIQUOTA_ICMS"));
    // Null is tested apart from the comparison, so an empty field receives the value even when it
    // works out to 0. When nothing differs the record is not put into editing, and merely passing
    // through the base or the rate changes nothing.
    if (query1->field(QStringLiteral("VALOR_ICMS")).isNull() || numero("VALOR_ICMS") != valor) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("VALOR_ICMS")).setDouble(valor);
    }
}

// ---- referenced documents ----------------------------------------------------

void Tfrmmov_nota_fiscal_compra::montarReferenciadas(QWidget* pagina)
{
    // A row of this page is checked in stages. The text setters read the document while it is
    // typed, beforePost refuses a bad status or a duplicate, antesEscrever repeats the duplicate
    // test at the moment of writing, and conferirAposPostar turns away a row whose document was
    // not found. The handlers share the lambdas defined between them, so their order in this
    // method matters.
    auto* layout = new QVBoxLayout(pagina);
    rgtipo_nota_fiscal_referenciada =
        new ui::DataRadioGroup(QStringLiteral(" Tipo da Nota Fiscal Referenciada "), pagina);
    rgtipo_nota_fiscal_referenciada->setObjectName(QStringLiteral("rgtipo_nota_fiscal_referenciada"));
    rgtipo_nota_fiscal_referenciada->setTextItems({dr::Compra, dr::Venda});
    rgtipo_nota_fiscal_referenciada->bind(dsquery, QStringLiteral("TIPO_NOTA_FISCAL_REFERENCIADA"));
    // A widget holds one layout at a time, so the group's own must go before the horizontal one is
    // installed. The buttons are children of the group, not of the layout, and survive its
    // deletion.
    delete rgtipo_nota_fiscal_referenciada->layout();
    auto* tipos = new QHBoxLayout(rgtipo_nota_fiscal_referenciada);
    for (int i = 0; i < rgtipo_nota_fiscal_referenciada->count(); ++i)
        tipos->addWidget(rgtipo_nota_fiscal_referenciada->button(i));
    tipos->addStretch(1);
    layout->addWidget(rgtipo_nota_fiscal_referenciada);
    connect(rgtipo_nota_fiscal_referenciada, &ui::DataRadioGroup::changedByUser, this,
            [this] { AplicarTipoNotaReferenciada(); });

    dbnota_fiscal_referenciada = new GradeDetalhe(*trquery1, pagina);
    dbnota_fiscal_referenciada->setObjectName(QStringLiteral("dbnota_fiscal_referenciada"));
    layout->addWidget(dbnota_fiscal_referenciada);
    GradeDetalhe* g = dbnota_fiscal_referenciada;
    g->perguntaExclusao = QStringLiteral("Confirma a Exclusão Permanente da Nota Referenciada ?");
    g->perguntaExclusaoLinha = [this, g] { return Editavel ? g->perguntaExclusao : QString(); };
    auto& d = g->dados;
    // The left joins keep the row whichever kind of document it names, and even when that document
    // is missing. The purchase date and total are aliased with _C so they do not collide with
    // those of the sales invoice. The joined columns are for display only and appear in neither
    // the insert nor the update.
    d.setSelectSql(QStringLiteral(
        "SELECT R.EMPRESA, R.NUMERO, R.SEQ, R.SERIE_NOTA_FISCAL, R.NUMERO_NOTA_FISCAL, R.NUMERO_NOTA_FISCAL_COMPRA, "
        "N.CLIENTE, N.NOME_CLIENTE, CAST(N.EMISSAO AS DATE) EMISSAO, N.TOTAL, E.FORNECEDOR, F.NOME NOME_FORNECEDOR, "
        "CAST(E.EMISSAO AS DATE) EMISSAO_C, E.TOTAL TOTAL_C FROM IT_ENTRADA_NOTA_REFERENCIADA R "
        "LEFT JOIN NOTA N ON N.EMPRESA = R.EMPRESA AND N.SERIE = R.SERIE_NOTA_FISCAL AND N.NUMERO = "
        "R.NUMERO_NOTA_FISCAL LEFT JOIN ENTRADA E ON E.EMPRESA = R.EMPRESA AND E.NUMERO = R.NUMERO_NOTA_FISCAL_COMPRA "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR "
        "WHERE R.EMPRESA = :EMPRESA AND R.NUMERO = :NUMERO ORDER BY R.SEQ"));
    d.setInsertSql(QStringLiteral(
        "INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL, "
        "NUMERO_NOTA_FISCAL_COMPRA) VALUES (:EMPRESA, :NUMERO, :SEQ, :SERIE_NOTA_FISCAL, :NUMERO_NOTA_FISCAL, "
        ":NUMERO_NOTA_FISCAL_COMPRA)"));
    // The OLD_ parameters locate the row by the key it was read with. The key columns themselves
    // are not updated, so a row keeps its SEQ for life.
    d.setModifySql(QStringLiteral(
        "UPDATE IT_ENTRADA_NOTA_REFERENCIADA SET SERIE_NOTA_FISCAL = :SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL = "
        ":NUMERO_NOTA_FISCAL, NUMERO_NOTA_FISCAL_COMPRA = :NUMERO_NOTA_FISCAL_COMPRA WHERE EMPRESA = :OLD_EMPRESA AND "
        "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral(
        "DELETE FROM IT_ENTRADA_NOTA_REFERENCIADA WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = "
        ":OLD_SEQ"));
    // The new row takes its key from the header, which must therefore have a number by then;
    // aoEntrar below calls for the save first.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
    };
    // The sequence is taken when the row is stored, not when it is opened, so an abandoned row
    // uses up no number. This is also why the duplicate checks pass -1 for a row being inserted.
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return detalhes_entrada::ProximoSeq(*trquery1, QStringLiteral("IT_ENTRADA_NOTA_REFERENCIADA"), EmpresaAtual,
                                            inteiro("NUMERO"));
    });

    // Anything other than the purchase kind counts as a sale, a blank type included. It is a
    // function, not a stored flag, so the handlers below follow a change of type without being set
    // up again.
    const auto venda = [this] { return texto("TIPO_NOTA_FISCAL_REFERENCIADA") != dr::Compra; };
    // The row shows the document read, or nothing of it.
    const auto mostrarVenda = [g](const dr::NotaVenda& n) {
        auto& r = g->dados;
        // An empty NotaVenda blanks the four display columns, which is how callers clear the row.
        // An invalid date is stored as null, not as a date.
        const bool ok = n.achada;
        r.field(QStringLiteral("CLIENTE")).setValue(ok ? db::codeOrNull(n.cliente) : QVariant());
        r.field(QStringLiteral("NOME_CLIENTE")).setValue(ok ? QVariant(n.nomeCliente) : QVariant());
        r.field(QStringLiteral("EMISSAO")).setValue(ok && n.emissao.isValid() ? QVariant(n.emissao) : QVariant());
        r.field(QStringLiteral("TOTAL")).setValue(ok ? QVariant(n.total) : QVariant());
    };
    // A sales invoice typed or chosen: the row filled, or cleared with its message.
    const auto lerVenda = [this, g, mostrarVenda](int serie, int numero) -> bool {
        auto& r = g->dados;
        // Not the same as the freight bill's reader of this name: here a missing invoice is also
        // reported, the freight mode is not looked at, and a failure empties both halves of the
        // key.
        dr::NotaVenda n = dr::LerNotaVenda(*trquery1, EmpresaAtual, serie, numero);
        if (!n.achada)
            MensagemAtencao(dr::NotaInexistente);
        else if (!dr::NotaVendaValida(n.status))
            MensagemAtencao(dr::MensagemStatusNotaVenda(n));
        if (!n.achada || !dr::NotaVendaValida(n.status)) {
            r.field(QStringLiteral("SERIE_NOTA_FISCAL")).setNull();
            r.field(QStringLiteral("NUMERO_NOTA_FISCAL")).setNull();
            mostrarVenda({});
            return false;
        }
        r.field(QStringLiteral("SERIE_NOTA_FISCAL")).setInt(n.serie);
        r.field(QStringLiteral("NUMERO_NOTA_FISCAL")).setInt(n.numero);
        mostrarVenda(n);
        return true;
    };
    d.setTextSetter(QStringLiteral("SERIE_NOTA_FISCAL"), [g, lerVenda](db::Field, const QString& t) -> QVariant {
        const int serie = inteiroDigitado(t);
        // With no number in the row yet there is nothing to look up, so the series is just kept.
        // Typing the number then reads the invoice with it.
        const db::Field numero = g->dados.field(QStringLiteral("NUMERO_NOTA_FISCAL"));
        if (numero.isNull() || numero.asInt() <= 0)
            return db::codeOrNull(serie);
        // On failure lerVenda has already emptied the series, and the null returned here keeps the
        // typed one from being put back by the setter.
        return lerVenda(serie, numero.asInt()) ? QVariant(serie) : QVariant();
    });
    d.setTextSetter(QStringLiteral("NUMERO_NOTA_FISCAL"), [g, lerVenda](db::Field, const QString& t) -> QVariant {
        const int numero = inteiroDigitado(t);
        if (numero <= 0)
            return {};
        const db::Field serie = g->dados.field(QStringLiteral("SERIE_NOTA_FISCAL"));
        return lerVenda(serie.asInt(), numero) ? QVariant(numero) : QVariant();
    });
    // A purchase entry by its internal number: closed ones only.
    const auto mostrarCompra = [g](const dr::NotaCompra& n) {
        auto& r = g->dados;
        const bool ok = n.achada;
        r.field(QStringLiteral("FORNECEDOR")).setValue(ok ? db::codeOrNull(n.fornecedor) : QVariant());
        r.field(QStringLiteral("NOME_FORNECEDOR")).setValue(ok ? QVariant(n.nomeFornecedor) : QVariant());
        r.field(QStringLiteral("EMISSAO_C")).setValue(ok && n.emissao.isValid() ? QVariant(n.emissao) : QVariant());
        r.field(QStringLiteral("TOTAL_C")).setValue(ok ? QVariant(n.total) : QVariant());
    };
    d.setTextSetter(QStringLiteral("NUMERO_NOTA_FISCAL_COMPRA"),
                    [this, mostrarCompra](db::Field, const QString& t) -> QVariant {
                        // The internal number is the whole key, so one read decides. A status
                        // refusal shows its message, while a number that is not found only blanks
                        // the display columns and leaves the cell empty.
                        dr::NotaCompra n = dr::LerNotaCompra(*trquery1, EmpresaAtual, inteiroDigitado(t));
                        if (n.achada && !dr::NotaCompraValida(n.status)) {
                            MensagemAtencao(dr::MensagemStatusNotaCompra(n));
                            n = {};
                        }
                        mostrarCompra(n);
                        return n.achada ? QVariant(n.numero) : QVariant();
                    });
    // A refused row is dropped once the grid's step has ended.
    const auto recusar = [g] {
        QTimer::singleShot(0, g, [g] { g->cancelar(); });
        // Throwing stops the post at once, so the code after a call to recusar does not run. The
        // timer set before it does the cancelling later, when the grid is no longer in the middle
        // of its step.
        throw ui::SilentAbort();
    };
    // Stored only when the document may be referenced, once per entry; one
    // referenced by another entry is asked about.
    d.beforePost = [this, venda, recusar](db::RecordSet& r) {
        const auto num = [&r](const char* c) {
            const db::Field f = r.field(QString::fromLatin1(c));
            return f.asInt();
        };
        if (venda()) {
            // Read once more at the post, because the status may have changed since the document
            // was typed. A document that is not found passes here and is dealt with by
            // conferirAposPostar.
            const dr::NotaVenda n = dr::LerNotaVenda(*trquery1, EmpresaAtual, num("SERIE_NOTA_FISCAL"),
                                                     num("NUMERO_NOTA_FISCAL"));
            if (n.achada && !dr::NotaVendaValida(n.status)) {
                MensagemAtencao(dr::MensagemStatusNotaVenda(n));
                recusar();
            }
        } else {
            const dr::NotaCompra n = dr::LerNotaCompra(*trquery1, EmpresaAtual, num("NUMERO_NOTA_FISCAL_COMPRA"));
            if (n.achada && !dr::NotaCompraValida(n.status)) {
                MensagemAtencao(dr::MensagemStatusNotaCompra(n));
                recusar();
            }
        }
        // An inserted row has no SEQ yet and sends -1, while an edited row sends its own. The kind
        // sent along tells whether the series and number or the purchase number is the key.
        const dr::Duplicidade dup = dr::ReferenciaDuplicada(
            *trquery1, EmpresaAtual, inteiro("NUMERO"), r.state() == db::DatasetState::Insert ? -1 : num("SEQ"),
            venda() ? dr::Venda : dr::Compra, num("SERIE_NOTA_FISCAL"), num("NUMERO_NOTA_FISCAL"),
            num("NUMERO_NOTA_FISCAL_COMPRA"));
        if (dup.tipo == dr::Duplicidade::MesmaNota) {
            MensagemAtencao(dr::MensagemReferenciaNaMesmaNota);
            recusar();
        }
        // A yes to this question drops the row and a no stores it, so the wording of the question
        // and this test have to be changed together.
        if (dup.tipo == dr::Duplicidade::OutraNota && Confirmar(dr::PerguntaReferenciaEmOutraNota(dup)))
            recusar();
    };
    // A row whose document does not exist is not kept.
    g->conferirAposPostar = [this, venda](db::RecordSet& r) -> std::optional<QString> {
        const auto num = [&r](const char* c) {
            const db::Field f = r.field(QString::fromLatin1(c));
            return f.asInt();
        };
        // An optional that holds an empty string is not the same as nullopt: nullopt accepts the
        // row, the empty string turns it away with no text to show.
        const bool achado = venda() ? dr::LerNotaVenda(*trquery1, EmpresaAtual, num("SERIE_NOTA_FISCAL"),
                                                       num("NUMERO_NOTA_FISCAL"))
                                          .achada
                                    : dr::LerNotaCompra(*trquery1, EmpresaAtual, num("NUMERO_NOTA_FISCAL_COMPRA")).achada;
        return achado ? std::nullopt : std::optional<QString>(QString());
    };
    // Looked for again where the row is written, after the entry's lock
    // (recusarDetalhesNotaLancada takes it first): a station typing the same
    // document into this entry at once, or while the question above was
    // open, has stored it by then.
    d.antesEscrever = [this, venda, recusar](bool inserindo, const DadosGradeDetalhe::ValorLinha& valor) {
        // The values come from the statement about to be written, through valor, and not from the
        // record as in beforePost. Only a repetition within this entry is looked for again; the
        // question about other entries is not asked a second time.
        const auto num = [&valor](const char* c) { return valor(QString::fromLatin1(c)).toInt(); };
        if (!dr::ReferenciaRepetidaNaEntrada(*trquery1, EmpresaAtual, num("NUMERO"), inserindo ? -1 : num("SEQ"),
                                             venda() ? dr::Venda : dr::Compra, num("SERIE_NOTA_FISCAL"),
                                             num("NUMERO_NOTA_FISCAL"), num("NUMERO_NOTA_FISCAL_COMPRA")))
            return;
        MensagemAtencao(dr::MensagemReferenciaNaMesmaNota);
        recusar();
    };
    // The rows carry the header's number, so the header has to be stored before the grid is
    // entered.
    g->aoEntrar = [this] { return gravarAntesDosDetalhes(); };
    recusarDetalhesNotaLancada(g);
    // A new row with none of its three document columns filled counts as untouched. The company
    // and entry numbers that onNewRecord puts in are left out of the test, since otherwise a fresh
    // row would look edited.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.state() == db::DatasetState::Insert && r.field(QStringLiteral("SERIE_NOTA_FISCAL")).isNull()
               && r.field(QStringLiteral("NUMERO_NOTA_FISCAL")).isNull()
               && r.field(QStringLiteral("NUMERO_NOTA_FISCAL_COMPRA")).isNull();
    };
    g->pularAoEntrar = true;
    // Enter on an empty number leaves for the additional data.
    g->saiNoEnter = [this, g, venda] {
        // The column is chosen at each Enter, so a change of type takes effect at once. For a sale
        // the number decides; a series alone does not keep the user in the grid.
        return g->dados.field(venda() ? QStringLiteral("NUMERO_NOTA_FISCAL") : QStringLiteral("NUMERO_NOTA_FISCAL_COMPRA"))
            .isNull();
    };
    g->sair = [this, g] {
        // The empty row is cancelled before the focus moves, so leaving the grid does not try to
        // store it.
        g->cancelar();
        pgcnota_fiscal->setCurrentWidget(tsadicionais);
        focar(edtobservacao_lancamento_fiscal->codeEdit());
    };
    // Defines the columns the first time; afterwards the radio group's changes call it again.
    AplicarTipoNotaReferenciada();
}

void Tfrmmov_nota_fiscal_compra::AplicarTipoNotaReferenciada()
{
    // Does nothing until montarReferenciadas has created the grid.
    GradeDetalhe* g = dbnota_fiscal_referenciada;
    if (!g)
        return;
    // Without an open record the sales columns are shown. Otherwise the rule is that of the venda
    // lambda in montarReferenciadas, and the two must agree, or the visible columns would not be
    // the ones being checked.
    const bool venda = !query1->isActive() || texto("TIPO_NOTA_FISCAL_REFERENCIADA") != dr::Compra;
    using ui::ColumnSpec;
    // Builds a read-only display column. Titles are decoded as UTF-8 because they carry accents,
    // while field names are plain ASCII.
    const auto exibicao = [](const char* campo, const char* titulo, int largura, const char* formato = "") {
        ColumnSpec c{QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
        c.displayFormat = QString::fromLatin1(formato);
        c.readOnly = true;
        return c;
    };
    QList<ColumnSpec> colunas;
    if (venda) {
        colunas << ColumnSpec{QStringLiteral("SERIE_NOTA_FISCAL"), QStringLiteral("Série"), 60}
                << ColumnSpec{QStringLiteral("NUMERO_NOTA_FISCAL"), QStringLiteral("Nº Nota"), 90}
                << exibicao("CLIENTE", "Cliente", 70) << exibicao("NOME_CLIENTE", "Nome do Cliente", 496)
                << exibicao("EMISSAO", "Emissão", 90) << exibicao("TOTAL", "Total", 110, ",0.00");
    } else {
        colunas << ColumnSpec{QStringLiteral("NUMERO_NOTA_FISCAL_COMPRA"), QStringLiteral("Número"), 90}
                << exibicao("FORNECEDOR", "Fornecedor", 70) << exibicao("NOME_FORNECEDOR", "Nome do Fornecedor", 563)
                << exibicao("EMISSAO_C", "Emissão", 90) << exibicao("TOTAL_C", "Total", 110, ",0.00");
    }
    g->definirColunas(colunas);
    QStringList puladas;
    // The start index is the number of columns that can be typed: a sale has two, so skipping
    // begins at CLIENTE; a purchase has one, so it begins at FORNECEDOR. Another key column added
    // at the front would have to move this index.
    for (int i = venda ? 2 : 1; i < colunas.size(); ++i)
        puladas << colunas[i].field;
    g->colunasPuladas = puladas;
    // The last column to be typed, the same one whose emptiness saiNoEnter tests.
    g->colunaSaida = venda ? QStringLiteral("NUMERO_NOTA_FISCAL") : QStringLiteral("NUMERO_NOTA_FISCAL_COMPRA");
    // F4: the lookup of the reference kind; what it answers is typed into the row.
    if (venda) {
        // pelaSerie tells from which cell F4 was pressed; the value returned belongs to that cell.
        // An empty string means that nothing was chosen or that the entry cannot be edited.
        const auto escolherVenda = [this, g](bool pelaSerie) -> QString {
            if (!Editavel)
                return {};
            const auto [serie, numero] = pesquisarNotaVenda(this);
            if (numero <= 0)
                return {};
            // The other half of the key first: the cell's own reading finds both.
            if (!g->dados.isEditing())
                g->dados.edit();
            // Suppose series 1, number 250 is chosen from the series cell: 250 is put in the
            // number field and "1" is returned. The series setter then finds a number above 0 and
            // reads invoice 1/250. Without this step it would see no number and keep the series
            // alone.
            if (pelaSerie)
                g->dados.field(QStringLiteral("NUMERO_NOTA_FISCAL")).setInt(numero);
            else
                g->dados.field(QStringLiteral("SERIE_NOTA_FISCAL")).setInt(serie);
            return QString::number(pelaSerie ? serie : numero);
        };
        g->colunaCodigo(QStringLiteral("SERIE_NOTA_FISCAL"), [escolherVenda] { return escolherVenda(true); });
        g->colunaCodigo(QStringLiteral("NUMERO_NOTA_FISCAL"), [escolherVenda] { return escolherVenda(false); });
    } else {
        // One number is the whole key here, so no other field has to be set first. The chosen
        // number goes back as text, for the setter of this column to read the entry and fill the
        // row.
        g->colunaCodigo(QStringLiteral("NUMERO_NOTA_FISCAL_COMPRA"), [this]() -> QString {
            if (!Editavel)
                return {};
            const int numero = pesquisarNotaCompra(this, QStringLiteral("IDXEMISSAO_NOTA_FISCAL"));
            return numero > 0 ? QString::number(numero) : QString();
        });
    }
}
