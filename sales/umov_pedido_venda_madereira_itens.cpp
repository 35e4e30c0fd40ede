// The order screen's item grid: each typed field through the item field
// rules, each stored or deleted item through the item save (its own
// transaction with the order totals and the lot), the header read again
// afterwards so that its totals and later saves follow what was stored.
#include "sales/umov_pedido_venda_madereira.h"

#include <QTimer>
#include "sales/tela_pedido_venda_comum.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha.h"
#include "frames/menu_principal.h"
#include "services/funcoes_negocio.h"
#include "services/sistema.h"
#include "platform/ui/data_controls.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "sales/pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// The product column is named by the setter, the code search, the return rules and the exit keys
// of the grid, so they share this one constant.
const QString kCampoProdutoItem = QStringLiteral("PRODUTO");

// Latin-1 is enough here because the column names passed in are plain ASCII literals; titles with
// accents go through fromUtf8 elsewhere.
QString textoColunaItem(const char* c)
{
    return QString::fromLatin1(c);
}

} // namespace

// Builds an item from the grid's current row by handing LerColunasItem a reader by column name.
// The result is a detached copy: changes to it reach the row only through linhaDoItem or a
// setter's return value.
ItemPedidoVenda Tfrmmov_pedido_venda_madereira::itemDaLinha() const
{
    ItemPedidoVenda item;
    const auto& d = dbpedido_venda->dados;
    LerColunasItem(item, [&d](const QString& c) {
        // A column that the dataset does not hold reads as an invalid QVariant instead of being
        // looked up.
        const int i = d.fieldIndex(c);
        return i < 0 ? QVariant() : d.field(c).value();
    });
    // Whether the item is new comes from the dataset's state, not from a stored column.
    item.novo = d.state() == db::DatasetState::Insert;
    return item;
}

// Packs the form's dialogs into callbacks, so that the price rules can ask, request the password
// or warn without knowing the form. The excluirItem callback is not set here; the VALOR rule adds
// its own.
DialogosPreco Tfrmmov_pedido_venda_madereira::dialogosPrecoItem()
{
    DialogosPreco dialogos;
    dialogos.confirmar = [](const QString& q) { return Confirmar(q); };
    dialogos.senha = [] { return SolicitarSenhaPrevencao(); };
    dialogos.avisar = [](const QString& m) { MensagemAtencao(m); };
    return dialogos;
}

// Writes an item back to the current row, the counterpart of itemDaLinha. The column named in
// exceto is skipped because the setter running for it delivers that value by its return.
void Tfrmmov_pedido_venda_madereira::linhaDoItem(const ItemPedidoVenda& item, const QString& exceto)
{
    auto& d = dbpedido_venda->dados;
    EscreverColunasItem(item, [&d, &exceto](const QString& c, const QVariant& v) {
        // SEQ identifies the stored item and is not written from here; columns absent from the
        // dataset are passed over.
        if (c == exceto || c == QLatin1String("SEQ") || d.fieldIndex(c) < 0)
            return;
        db::Field f = d.field(c);
        if (f.value() != v)
            f.setValue(v);
    });
    // The description and unit are typed only for the sundry product 1.
    const QStringList livres{QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO")};
    // Both names are taken out before they may be added again, so repeated calls do not pile up
    // duplicates. Going from product 1 to product 250, the two columns become skipped; going back
    // to 1, they can be typed in again.
    for (const QString& c : livres)
        dbpedido_venda->colunasPuladas.removeAll(c);
    if (item.produto != 1)
        dbpedido_venda->colunasPuladas << livres;
}

// Collects the header values that the item rules need, so that the rules depend on this structure
// and not on the form. The product and nature setters call it afresh, so a header changed in
// between is taken into account.
PedidoCamposItem Tfrmmov_pedido_venda_madereira::pedidoCamposItem() const
{
    PedidoCamposItem p;
    p.cliente = inteiro("CLIENTE");
    p.consumidorFinal = pedidovenda::sim(texto("VENDA_A_CONSUMIDOR_FINAL"));
    p.tabelaPrecoVenda = inteiro("TABELA_PRECO_VENDA");
    p.comissao = valor("COMISSAO");
    // The representative's kind picks the product's commission column.
    if (inteiro("REPRESENTANTE") > 0) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT TIPO_REPRESENTANTE FROM REPRESENTANTE_VENDA "
                                              "WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), inteiro("REPRESENTANTE"));
        q.open();
        // A representative without a register row leaves tipoRepresentante at its default. The
        // trim drops any padding around the stored text.
        if (!q.isEmpty())
            p.tipoRepresentante = q.field(0).asString().trimmed();
    }
    p.estadoEntrega = texto("ESTADO_ENTREGA");
    return p;
}

// Puts a product code on the current row: the code is checked, then the item is either filled from
// the register or cleared, and the row is written once at the end. A code of zero or less means
// that the product is to be cleared.
void Tfrmmov_pedido_venda_madereira::aplicarProdutoItem(int codigo)
{
    ItemPedidoVenda item = itemDaLinha();
    const ParametrosCamposItem p = ParametrosCamposItemAtual();

    // There are three outcomes here: no value means the code is accepted, a text is the refusal to
    // show, and an empty text clears the product without a message. A typed "abc" arrives as 0,
    // skips the check and takes the last of these.
    if (const std::optional<QString> recusa = codigo > 0 ? VerificarProdutoItem(*trquery1, EmpresaAtual, codigo)
                                                         : std::optional<QString>(QString())) {
        if (!recusa->isEmpty())
            MensagemAtencao(*recusa);
        // A refused code does not leave the former product in place: the item is cleared, and the
        // write below carries that to the row.
        LimparProdutoItem(item);
    } else {
        perguntarFaltasProduto(codigo);
        item.produto = codigo;
        const QStringList avisos = PreencherProdutoItem(*trquery1, item, pedidoCamposItem(), p,
                                                        [](const QString& q) { return Confirmar(q); });
        // The notices are shown while only the local item has changed; the row receives the new
        // product after the last of them.
        for (const QString& a : avisos)
            MensagemAtencao(a);
    }
    linhaDoItem(item);
}

// Offers to complete the product's register where the company's parameters ask for cubage or bar
// code and the product lacks them. Declining changes nothing, and the caller goes on with the
// product as it is.
void Tfrmmov_pedido_venda_madereira::perguntarFaltasProduto(int codigo)
{
    const Parsis& p = ParsisEmpresaAtual();
    const FaltasProdutoItem f =
        VerificarFaltasProdutoItem(*trquery1, EmpresaAtual, codigo, p.ativo(QStringLiteral("USA_CUBAGEM_PRODUTO_PEDIDO")),
                                   p.ativo(QStringLiteral("USA_COD_BARRA_PRODUTO_PEDIDO")));
    // The registers store what is missing before the product is read for the item.
    const auto abrir = [this, codigo](const char* classe) {
        // NumeroDocumento is the global that carries the product code to the register. The former
        // number is kept here and put back after the form returns, since it belongs to whatever
        // was using it before.
        const int documento = NumeroDocumento;
        NumeroDocumento = codigo;
        {
            // The inner block ends this guard before the two globals are set below, so the value
            // given to TelaAtual there is the one that remains.
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QString::fromLatin1(classe), nullptr, true);
        }
        NumeroDocumento = documento;
        TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
    };
    // Both questions rest on the one check made above, so the second can follow the first for the
    // same product.
    if (f.cubagem && Confirmar(PerguntaCubagemProdutoItem))
        abrir("Tfrmcad_produto_embalagem");
    if (f.codigoBarra && Confirmar(PerguntaCodigoBarraProdutoItem))
        abrir("Tfrmcad_produto");
}

// Installs a rule as the setter of one column. The setter reads the row into an item, lets the
// rule change that item, writes the other changed columns back and returns the value for the
// column itself. The rule therefore sees the row as it was before the typing, with the new value
// in its second argument.
void Tfrmmov_pedido_venda_madereira::campoItem(const char* coluna,
                                               const std::function<QVariant(ItemPedidoVenda&, const db::Typed&)>& regra)
{
    const QString nome = textoColunaItem(coluna);
    dbpedido_venda->dados.setValueSetter(nome, [this, nome, regra](db::Field f, const db::Typed& t) -> QVariant {
        ItemPedidoVenda item = itemDaLinha();
        // Taken before the rule runs, because a rule may itself write to the row, as the one for
        // EMBALADO does.
        const QVariant anterior = f.value();
        const QVariant v = regra(item, t);
        // An invalid QVariant is the sign for refused, and the changed item is then thrown away. A
        // rule that wants an empty cell must return QVariant(QString()), which is valid although
        // its text is empty.
        if (!v.isValid())
            return anterior; // refused: the field keeps what it had
        linhaDoItem(item, nome);
        return v;
    });
}

// Prepares the item dataset: its SQL, the defaults of a new row, the callbacks that store and
// delete, what follows them, and one setter per typed column with a rule. The visible columns are
// set separately in colunasGradeItens.
void Tfrmmov_pedido_venda_madereira::montarGradeItens()
{
    GradeDetalhe* g = dbpedido_venda;
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item do Pedido ?");
    auto& d = g->dados;
    // The key comes first and the rest is gathered by running EscreverColunasItem over an empty
    // item and keeping the names, not the values. A column added to that mapping thus reaches the
    // SELECT by itself.
    QStringList colunas{QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("SEQ")};
    ItemPedidoVenda vazio;
    EscreverColunasItem(vazio, [&colunas](const QString& c, const QVariant&) {
        // The mapping may name key columns too; the test keeps them from being selected twice.
        if (!colunas.contains(c))
            colunas << c;
    });
    // This column belongs to the product, not to the item mapping, so it is added by hand and
    // prefixed with P in the SELECT.
    colunas << QStringLiteral("TRIBUTO_IPI");
    QStringList selecionadas;
    for (const QString& c : colunas)
        selecionadas << (c == QLatin1String("TRIBUTO_IPI") ? QStringLiteral("P.TRIBUTO_IPI") : QStringLiteral("I.") + c);
    // With the prefixes, QUANTIDADE becomes I.QUANTIDADE and TRIBUTO_IPI becomes P.TRIBUTO_IPI.
    // The LEFT JOIN keeps an item in the grid even when its product has no register row.
    d.setSelectSql(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA I LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA "
                                  "AND P.CADASTRO = I.PRODUTO WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO "
                                  "ORDER BY I.EMPRESA, I.NUMERO, I.SEQ")
                       .arg(selecionadas.join(QStringLiteral(", "))));
    // Reads a single item again by its old key values, from the item table alone and without the
    // join to the product.
    d.setRefreshSql(QStringLiteral("SELECT * FROM IT_PEDIDO_VENDA WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO "
                                   "AND SEQ = :OLD_SEQ"));
    d.mantidasPorOutros = ColunasItemPedidoMantidasPorOutros();
    // A new row starts from the header: it takes the order number, the ICMS rate and the nature of
    // operation. SEQ is left out of the defaults.
    d.onNewRecord = [this](db::RecordSet& r) {
        ItemPedidoVenda item;
        item.empresa = EmpresaAtual;
        item.numero = inteiro("NUMERO");
        item.aliquotaIcms = valor("ALIQUOTA_ICMS");
        item.naturezaOperacao = texto("NATUREZA_OPERACAO");
        EscreverColunasItem(item, [&r](const QString& c, const QVariant& v) {
            if (c != QLatin1String("SEQ") && r.fieldIndex(c) >= 0)
                r.field(c).setValue(v);
        });
        r.field(QStringLiteral("EMPRESA")).setInt(item.empresa);
        r.field(QStringLiteral("NUMERO")).setInt(item.numero);
        // These follow the mapping loop because that loop has just written the item's default
        // values. Null makes the three cells start empty, and a null product is also what
        // linhaIntocada takes as a row to drop.
        r.field(QStringLiteral("PRODUTO")).setValue(QVariant());
        r.field(QStringLiteral("LOTE")).setValue(QVariant());
        r.field(QStringLiteral("QUANTIDADE")).setValue(QVariant());
        // An order with items takes no quote.
        edtnumero_orcamento->setReadOnly(true);
    };
    // Stores one row through the item save instead of a plain SQL statement. The row is read with
    // valor, and what the save left in the item goes back with definir, so derived columns show
    // their stored values.
    d.gravarLinha = [this](bool inserindo, const DadosGradeDetalhe::ValorLinha& valor,
                           const DadosGradeDetalhe::DefinirValorLinha& definir) {
        ItemPedidoVenda item;
        LerColunasItem(item, valor);
        item.novo = inserindo;
        // The save receives item and may change it, so the typed state is kept aside for a second
        // attempt.
        const ItemPedidoVenda digitado = item;
        const ParametrosItemPedido parametros = ParametrosItemPedidoAtual();
        // Lets the dataset compare the row it had read inside the save's own transaction. Both
        // attempts receive the same check.
        const auto conferirLida = [this](db::Transaction& tr) { dbpedido_venda->dados.conferirLinhaLida(tr); };
        ResultadoItemPedido r = GravarItemPedidoVenda(dm->Interbase, item, parametros, limiteNaoCoberto(), conferirLida);
        // An item that takes the order past its customer's credit is stored
        // only once the supervisor releases the total; otherwise it stays typed.
        if (r.limiteCredito) {
            if (!liberarLimiteRecusado())
                throw ui::SilentAbort();
            // The retry starts from what was typed, not from what the first attempt left behind.
            // limiteNaoCoberto() is called again for it, after the release, so it does not reuse
            // the earlier figure.
            item = digitado;
            r = GravarItemPedidoVenda(dm->Interbase, item, parametros, limiteNaoCoberto(), conferirLida);
        }
        // These are the notices of the last attempt; after a retry, r has been replaced and those
        // of the first are gone.
        for (const QString& a : r.avisos)
            MensagemAtencao(a);
        if (r.pedidoFechado) {
            // The row takes back what is stored; nothing is to be mended.
            pedidoFechadoNoItem(r.mensagem);
            EscreverColunasItem(item, definir);
            return;
        }
        // A save that stored nothing and gives no reason is reported as a missing quantity.
        if (!r.gravado)
            MensagemAtencao(r.mensagem.isEmpty() ? QStringLiteral("Quantidade do Pedido não informado. Verifique...")
                                                 : r.mensagem,
                            true);
        EscreverColunasItem(item, definir);
        // Keeps the order's freight total that came back with this save.
        totalFreteItens_ = r.totalFrete;
    };
    // Only the three key columns are taken from the row; the rest of what it shows has no part in
    // the deletion. A closed order is handled as in the save, and a refusal without a message
    // passes in silence.
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        const ResultadoItemPedido r = ExcluirItemPedidoVenda(dm->Interbase, valor(QStringLiteral("EMPRESA")).toInt(),
                                                             valor(QStringLiteral("NUMERO")).toInt(),
                                                             valor(QStringLiteral("SEQ")).toInt(), ParametrosItemPedidoAtual(),
                                                             [this](db::Transaction& tr) {
                                                                 dbpedido_venda->dados.conferirLinhaLida(tr);
                                                             });
        if (r.pedidoFechado) {
            pedidoFechadoNoItem(r.mensagem);
            return;
        }
        if (!r.gravado && !r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem, true);
    };
    // The header follows what the item save stored (its totals, and the
    // row the next header save compares); so does the copy in company 2,
    // which no later save by the button may come to refresh.
    const auto aposItem = [this](db::RecordSet&) {
        // The header is read again first, so the copy that follows takes its number from the
        // header just loaded.
        relerCabecalhoAposItem();
        copiarPedidoEmpresa2(inteiro("NUMERO"));
    };
    g->aposPostar = aposItem;
    g->aposExcluir = aposItem;
    // A new row without a registered product is dropped, whatever else was typed on it.
    g->linhaIntocada = [this](const db::RecordSet& r) {
        const db::Field produto = r.field(QStringLiteral("PRODUTO"));
        // A missing, zero or negative code settles the matter without a query. Otherwise the
        // register is asked, and finding no row there means that the typed row may go.
        if (produto.isNull() || produto.asInt() <= 0)
            return true;
        trgeralPedido_->ensureActive();
        db::Query q(*trgeralPedido_, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("P"), produto.asInt());
        q.open();
        return q.isEmpty();
    };
    // Entering the grid saves the header first, because the items are stored under its order
    // number. The grid receives the result of that save.
    g->aoEntrar = [this] { return gravarPedido(OrigemGravacaoPedido::Grade); };

    // The product has a text setter of its own and does not go through campoItem, since
    // aplicarProdutoItem already writes the whole row, this column included. The text " 12 " is
    // read as 12; a text that is no whole number becomes 0 and clears the product.
    d.setTextSetter(kCampoProdutoItem, [this](db::Field, const QString& t) -> QVariant {
        bool ok = false;
        const int codigo = t.trimmed().toInt(&ok);
        aplicarProdutoItem(ok ? codigo : 0);
        // The field is read back because the product kept may differ from the one typed: a refused
        // code leaves it cleared.
        const db::Field f = dbpedido_venda->dados.field(kCampoProdutoItem);
        return f.value();
    });
    // What does not read as a number is refused with the column's own
    // message where it has one; a price, with what was read (a thousands
    // point typed there reads as a second comma).
    for (const auto& [coluna, mensagem] :
         {std::pair{"QUANTIDADE", MensagemQuantidadeItem},
          std::pair{"PERCENTUAL_DESCONTO_01", MensagemPercentualDescontoItem},
          std::pair{"PERCENTUAL_DESCONTO_02", MensagemPercentualDescontoItem}})
        d.setUnreadableMessage(QLatin1String(coluna), mensagem);
    // The quantity is read first, then checked against the unit, and only then put on the item. A
    // quantity refused by the reading rule keeps the former value.
    campoItem("QUANTIDADE", [this](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
        const RegraCampoItem r = LerQuantidadeItem(t.number());
        if (!r.aceito) {
            if (!r.mensagem.isEmpty())
                MensagemAtencao(r.mensagem);
            return {};
        }
        trquery1->ensureActive();
        // An empty text means that the unit accepts the quantity; anything else is the reason why
        // it does not.
        if (const QString recusa = RecusaQuantidadeFracionadaUnidade(*trquery1, EmpresaAtual, item.unidadeProduto, r.valor);
            !recusa.isEmpty())
            ui::refuseInput(recusa); // the cell stays open to be typed again
        item.quantidade = r.valor;
        // The cubage follows the quantity at once, and a total by cubage with it.
        const ParametrosItemPedido p = ParametrosItemPedidoAtual();
        trquery1->ensureActive();
        AtualizarCubagemItem(*trquery1, item, p.casasCubagem);
        CalcularTotalItem(item, p.totalPelaCubagem);
        return r.valor;
    });
    // The typed price passes through DecidirPrecoItem, which may ask, request the password or have
    // the item deleted. What goes to the row is the price it returns, not necessarily the one
    // typed.
    campoItem("VALOR", [this](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
        const std::optional<double> lido = NumeroDigitadoItem(t.number(), 5);
        if (!lido) {
            MensagemAtencao(MensagemValorDigitadoItem);
            return {};
        }
        const double digitado = *lido;
        const ParametrosCamposItem p = ParametrosCamposItemAtual();
        DialogosPreco dialogos = dialogosPrecoItem();
        // Once the cell's edit is over, as the Del key would, without the question.
        dialogos.excluirItem = [this] {
            // The zero timer queues the deletion until control is back in the event loop, after
            // this setter has returned. The grid is the timer's context object, so the call is
            // dropped if the grid is destroyed first.
            QTimer::singleShot(0, dbpedido_venda, [g = dbpedido_venda] { g->excluirLinhaSemPergunta(); });
        };
        const std::optional<double> preco = DecidirPrecoItem(
            EntradaPrecoItem(*trquery1, EmpresaAtual, item.produto, inteiro("TABELA_PRECO_VENDA"), digitado, p),
            SenhaLiberada, dialogos);
        // Without a decided price the former value stays and the total is not calculated again.
        if (!preco)
            return {};
        item.valor = *preco;
        CalcularTotalItem(item, p.item.totalPelaCubagem);
        return *preco;
    });
    for (const char* desconto : {"PERCENTUAL_DESCONTO_01", "PERCENTUAL_DESCONTO_02"}) {
        // Both columns share one rule, told apart by the last character: PERCENTUAL_DESCONTO_01
        // ends in 1 and gives true, PERCENTUAL_DESCONTO_02 gives false. The flag is captured by
        // value, as the loop variable is gone when the rule runs.
        const bool primeiro = QByteArray(desconto).endsWith('1');
        campoItem(desconto, [this, primeiro](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
            const RegraCampoItem r = LerPercentualDescontoItem(t.number());
            if (!r.aceito) {
                if (!r.mensagem.isEmpty())
                    MensagemAtencao(r.mensagem);
                return {};
            }
            // The net price the discount leaves meets the guards of a price
            // typed there.
            ItemPedidoVenda novo = item;
            (primeiro ? novo.percentualDesconto01 : novo.percentualDesconto02) = r.valor;
            // The trial copy holds the new percentage beside the other one already on the row, so
            // the net price reflects both. The item itself changes only after acceptance.
            if (!DescontoItemAceito(EntradaPrecoItem(*trquery1, EmpresaAtual, item.produto, inteiro("TABELA_PRECO_VENDA"),
                                                     PrecoLiquidoItem(novo), ParametrosCamposItemAtual()),
                                    SenhaLiberada, dialogosPrecoItem()))
                return {};
            (primeiro ? item.percentualDesconto01 : item.percentualDesconto02) = r.valor;
            CalcularTotalItem(item, ParametrosItemPedidoAtual().totalPelaCubagem);
            return r.valor;
        });
    }
    // The rule works directly on the item, and the cell receives the nature left there, not the
    // typed text. A message does not refuse the entry by itself.
    campoItem("NATUREZA_OPERACAO", [this](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
        const RegraNaturezaItem r =
            AplicarNaturezaItem(*trquery1, item, t.text, pedidoCamposItem(), ParametrosCamposItemAtual());
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        // The rule may also hand over a rate for the header; this stores and shows it before the
        // item's row is written.
        if (r.aliquotaCabecalho)
            aliquotaCabecalhoDoItem(*r.aliquotaCabecalho);
        // An empty nature is returned as a valid value so that campoItem empties the cell instead
        // of restoring the former one.
        return item.naturezaOperacao.isEmpty() ? QVariant(QString()) : QVariant(item.naturezaOperacao);
    });
    // Splits the typed order value into the item's price and its unit freight, then calculates the
    // total from them. One entry thus changes VALOR, VALOR_FRETE and the total as well as its own
    // column.
    campoItem("VALOR_PEDIDO", [this](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
        const std::optional<double> lido = NumeroDigitadoItem(t.number(), 5);
        if (!lido) {
            MensagemAtencao(MensagemValorDigitadoItem);
            return {};
        }
        const double digitado = *lido;
        const ParametrosCamposItem p = ParametrosCamposItemAtual();
        // The leading zero makes an empty price list read as 0, while "12" becomes "012" and still
        // reads as 12.
        const std::optional<DivisaoValorPedido> d =
            DividirValorPedidoItem(item.produto, (QStringLiteral("0") + edttabela_preco_venda->codeEdit()->text().trimmed()).toInt(),
                                   digitado, item.embalado == QLatin1String("Sim"), p);
        if (!d)
            return {}; // no price list for the product: the typed value is dropped
        // This is a notice only; the typed value and its split are taken all the same.
        if (d->diferente)
            MensagemAtencao(MensagemValorPedidoDiferente);
        item.valorPedido = digitado;
        item.valor = d->valor;
        item.valorFrete = d->valorFrete;
        CalcularTotalItem(item, p.item.totalPelaCubagem);
        return digitado;
    });
    // The lot is checked against the row's product, so the product has to be on the row before it.
    campoItem("LOTE", [this](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
        const RegraLoteItem r = LerLoteDigitadoItem(*trquery1, EmpresaAtual, item.produto, t.text);
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        item.lote = r.lote;
        // A lot of zero or less empties the cell; the value is valid, so it does not count as a
        // refusal.
        return r.lote > 0 ? QVariant(r.lote) : QVariant(QString());
    });
    campoItem("EMBALADO", [this](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
        const std::optional<QString> e = LerEmbaladoItem(t.text);
        if (e)
            item.embalado = *e;
        // The price follows the flag, also when the text typed was not taken.
        item.valor = PrecoEmbaladoItem(*trquery1, item, inteiro("TABELA_PRECO_VENDA"));
        CalcularTotalItem(item, ParametrosItemPedidoAtual().totalPelaCubagem);
        if (!e) {
            // An invalid return makes campoItem skip its own write, so the recalculated price and
            // total are written here. EMBALADO is left out, as it keeps its former value.
            linhaDoItem(item, QStringLiteral("EMBALADO"));
            return {};
        }
        return *e;
    });
    dbpedido_venda->dados.setUnreadableMessage(QStringLiteral("COMISSAO"), MensagemComissaoInvalida);
    campoItem("COMISSAO", [this](ItemPedidoVenda& item, const db::Typed& t) -> QVariant {
        // A cleared cell is passed as no value, so the rule can tell it from a typed zero. The
        // header's commission goes along, and the last argument lets the rule validate a
        // percentage against the item's nature.
        const RegraCampoItem r = LerComissaoItem(
            t.isNull() ? std::nullopt : std::optional(t.number()), valor("COMISSAO"), ParsisEmpresaAtual().ativo(QStringLiteral("ALTERAR_COMISSAO_VENDA")),
            [this, &item](double c) { return ValidarComissaoRepresentante(item.naturezaOperacao, c); });
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        // The rule's value is taken whether or not it came with a message; this column has no
        // refusing branch.
        item.comissao = r.valor;
        return r.valor;
    });
}

// Builds the visible columns from the company's parameters, then tells the grid how to search
// codes, which columns to skip and where the focus goes. The order of the columns matters, since
// the return rules below are worked out from it.
void Tfrmmov_pedido_venda_madereira::colunasGradeItens()
{
    const Parsis& p = ParsisEmpresaAtual();
    const auto ligada = [&p](const char* parametro) { return p.ativo(QString::fromLatin1(parametro)); };
    using ui::ColumnSpec;
    // Each pair holds a display mask and an editing mask. The leading comma in the display mask
    // asks for thousands grouping and also serves further down as the mark of a decimal column.
    const QString qtd = QStringLiteral(",0.000"), qtdEd = QStringLiteral("0.000");
    const QString din = QStringLiteral(",0.00"), dinEd = QStringLiteral("0.00");
    const QString preco = QStringLiteral(",0.00000"), precoEd = QStringLiteral("0.00000");
    const auto num = [](const char* campo, const char* titulo, int largura, const QString& f, const QString& e,
                        bool somenteLeitura = false) {
        ColumnSpec c{QString::fromLatin1(campo), QString::fromUtf8(titulo), largura, {}, f, e};
        c.readOnly = somenteLeitura;
        return c;
    };
    const auto txt = [](const char* campo, const char* titulo, int largura, bool somenteLeitura = false) {
        ColumnSpec c{QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
        c.readOnly = somenteLeitura;
        return c;
    };
    // The description takes the room the fourth column leaves; the switches
    // applied later set it again.
    int larguraDescricao = 371;
    // At most one fourth column is shown, chosen in this order: complement, measure, lot. The
    // first two use the same field, MEDIDA, under different titles.
    QList<ColumnSpec> quarta;
    if (p.ativo(QStringLiteral("USA_COMPLEMENTO_PRODUTO"))) {
        quarta << txt("MEDIDA", "Complemento", 100);
        larguraDescricao = 271;
    } else if (ligada("USA_MEDIDA_ITENS_PEDIDO_VENDA")) {
        quarta << txt("MEDIDA", "Medida", 90);
        larguraDescricao = 281;
    } else if (ligada("USA_LOTE_PRODUCAO_VENDA")) {
        quarta << txt("LOTE", "Lote", 50);
        larguraDescricao = 321;
    }
    // The discount switch replaces the width chosen above, while a missing freight column adds to
    // it. With the lot column, discounts and no freight, 321 becomes 350 and then 415.
    if (ligada("USA_DESCONTO_ITEM_PEDIDO_VENDA"))
        larguraDescricao = 350;
    if (!ligada("UTILIZA_VALOR_FRETE_UNITARIO"))
        larguraDescricao += 65;
    QList<ColumnSpec> c;
    // Three fixed columns come before the optional one, which therefore sits at index 3 when
    // present; the return rules look for it there.
    c << txt("PRODUTO", "Produto", 60) << txt("DESCRICAO_PRODUTO", "Descrição do Produto", larguraDescricao)
      << txt("UNIDADE_PRODUTO", "UN", 35) << quarta;
    if (ligada("USA_OBSERVACAO_IT_PEDIDO_VENDA"))
        c << txt("OBSERVACAO", "Observação", 150);
    if (ligada("UTILIZA_EMBALAGEM_PEDIDO_VENDA")) {
        ColumnSpec e = txt("EMBALADO", "Embalado", 60);
        e.pickList = {QStringLiteral("Sim"), QStringLiteral("Não")};
        c << e;
    }
    c << txt("NATUREZA_OPERACAO", "Natureza", 60) << num("QUANTIDADE", "Quantidade", 80, qtd, qtdEd);
    if (ligada("UTILIZA_VALOR_PEDIDO_IT_PV"))
        c << num("VALOR_PEDIDO", "Valor Pedido", 90, preco, precoEd);
    c << num("VALOR", "Valor", 90, preco, precoEd);
    if (ligada("UTILIZA_VALOR_FRETE_UNITARIO"))
        c << num("VALOR_FRETE", "Frete", 80, preco, precoEd);
    if (ligada("USA_DESCONTO_ITEM_PEDIDO_VENDA"))
        c << num("PERCENTUAL_DESCONTO_01", "% Desc.", 55, din, dinEd)
          << num("PERCENTUAL_DESCONTO_02", "% Desc.", 55, din, dinEd);
    c << num("COMISSAO", "% Comissão", 70, din, dinEd) << num("TOTAL", "Total", 90, din, dinEd, true)
      << num("QUANTIDADE_FATURADA", "Faturado", 70, qtd, qtdEd, true)
      << num("QUANTIDADE_PRODUZIDA", "Produzido", 70, qtd, qtdEd, true);
    // The cubage has no fixed mask: its display and editing masks are built from the number of
    // decimals in the parameter.
    if (ligada("USA_CUBAGEM_ITENS_PEDIDO_VENDA")) {
        QString exibicao, edicao;
        const int casas = p.inteiro(parsis::colunaPorNome(QStringLiteral("CASAS_DECIMAIS_CUBAGEM")).value());
        MontarMascaraDecimal(casas, true, false, exibicao);
        MontarMascaraDecimal(casas, false, false, edicao);
        c << num("CUBAGEM", "Cubagem", 70, exibicao, edicao, true);
    }
    c << txt("TRIBUTO", "CST ICMS", 55, true) << num("ALIQUOTA_ICMS", "% ICMS", 55, din, dinEd)
      << num("BASE_ICMS", "Base ICMS", 80, din, dinEd, true) << num("VALOR_ICMS", "Valor ICMS", 80, din, dinEd, true)
      << num("PERCENTUAL_ICMS_SUBSTITUICAO", "% Subst.", 55, din, dinEd)
      << num("MVA_SUBSTITUICAO_TRIBUTARIA", "MVA Subst.", 60, din, dinEd)
      << num("PERCENTUAL_REDUCAO_SUBSTITUICAO", "% Red. ST", 60, din, dinEd)
      << txt("TRIBUTO_IPI", "CST IPI", 50, true)
      << num("PESO_BRUTO", "Peso Bruto", 70, preco, precoEd, true)
      << num("PESO_LIQUIDO", "Peso Líquido", 70, preco, precoEd, true);
    if (ligada("USA_COMPLEMENTO_ITENS_VENDA"))
        c << txt("COMPLEMENTO_PRODUTO", "Complemento do Produto", 150);
    c << txt("SEQ_ORDEM_COMPRA", "Seq. Compra", 60);

    // Typed texts are stored in capitals.
    for (ColumnSpec& coluna : c)
        if (QStringList{QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("REFERENCIA"),
                        QStringLiteral("MEDIDA"), QStringLiteral("OBSERVACAO"), QStringLiteral("COMPLEMENTO_PRODUTO")}
                .contains(coluna.field))
            coluna.charCase = ui::CharCase::Upper;
    GradeDetalhe* g = dbpedido_venda;
    g->definirColunas(c);
    // The first callback searches and returns the chosen code, or an empty text. The second opens
    // the register and returns an empty text, so it brings no code back.
    g->colunaCodigo(kCampoProdutoItem, [this] { return pesquisarProdutoItem(); },
                    [this] {
                        // The register receives the row's product through this global.
                        NumeroDocumento = itemDaLinha().produto;
                        RestaurarTelaAtiva restaurar{windowTitle()};
                        AbrirFormulario(QStringLiteral("Tfrmcad_produto"), nullptr, true);
                        // Once the register returns, the current screen is set to the order again.
                        TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
                        return QString();
                    });
    g->colunaCodigo(QStringLiteral("NATUREZA_OPERACAO"), [this] { return pesquisarNaturezaItem(); },
                    [this] {
                        RestaurarTelaAtiva restaurar{windowTitle()};
                        AbrirFormulario(QStringLiteral("Tfrmcad_natureza_operacao"), nullptr, true);
                        TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
                        return QString();
                    });
    if (ligada("USA_LOTE_PRODUCAO_VENDA"))
        g->colunaCodigo(QStringLiteral("LOTE"), [this] { return pesquisarLoteItem(); },
                        [this] {
                            RestaurarTelaAtiva restaurar{windowTitle()};
                            AbrirFormulario(QStringLiteral("Tfrmmov_programacao_lote"), nullptr, true);
                            TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
                            return QString();
                        });
    // The grid asks here before a column is left; a false answer holds the focus in it.
    g->aoSairColuna = [this](const QString& campo) { return sairColunaItem(campo); };
    for (const ColumnSpec& s : c)
        if (s.displayFormat.startsWith(QLatin1Char(',')))
            g->colunaDecimal(s.field);
    // These are calculated, or come from the product, and the focus passes over them. Description
    // and unit are only the starting state: linhaDoItem takes them off or puts them back according
    // to the row's product.
    g->colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO"),
                         QStringLiteral("TOTAL"),           QStringLiteral("QUANTIDADE_FATURADA"),
                         QStringLiteral("QUANTIDADE_PRODUZIDA"), QStringLiteral("CUBAGEM"),
                         QStringLiteral("TRIBUTO"),         QStringLiteral("BASE_ICMS"),
                         QStringLiteral("VALOR_ICMS"),      QStringLiteral("TRIBUTO_IPI"),
                         QStringLiteral("PESO_BRUTO"),      QStringLiteral("PESO_LIQUIDO")};
    // As a complement, MEDIDA is skipped like the description; as a plain measure it stays open to
    // typing.
    if (p.ativo(QStringLiteral("USA_COMPLEMENTO_PRODUTO")))
        g->colunasPuladas << QStringLiteral("MEDIDA");
    // Left from the columns before the nature goes back to the product.
    const QString terceira = c.size() > 3 && (c[3].field == QLatin1String("LOTE") || c[3].field == QLatin1String("MEDIDA"))
                                 ? c[3].field
                                 : QString();
    const bool temObservacao = ligada("USA_OBSERVACAO_IT_PEDIDO_VENDA");
    const bool temEmbalado = ligada("UTILIZA_EMBALAGEM_PEDIDO_VENDA");
    // With the lot column and the observation shown, and neither packing nor complement, LOTE goes
    // back to the product here, the observation gets no rule of its own, and the nature goes back
    // to the product by the last test.
    if (!terceira.isEmpty())
        g->colunaRetorno(terceira, kCampoProdutoItem);
    // The observation jumps to the product when no typed column lies between them: either there is
    // no fourth column, or it is the skipped complement.
    if (temObservacao && (p.ativo(QStringLiteral("USA_COMPLEMENTO_PRODUTO")) || terceira.isEmpty()))
        g->colunaRetorno(QStringLiteral("OBSERVACAO"), kCampoProdutoItem);
    if (temEmbalado && !temObservacao)
        g->colunaRetorno(QStringLiteral("EMBALADO"), kCampoProdutoItem);
    if (!temEmbalado)
        g->colunaRetorno(QStringLiteral("NATUREZA_OPERACAO"), kCampoProdutoItem);
    // These three pass over the skipped columns in between: TRIBUTO_IPI for the first, the totals
    // and CST for the second, the ICMS base and value for the third.
    g->colunaRetorno(QStringLiteral("PESO_BRUTO"), QStringLiteral("PERCENTUAL_REDUCAO_SUBSTITUICAO"));
    g->colunaRetorno(QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("COMISSAO"));
    g->colunaRetorno(QStringLiteral("PERCENTUAL_ICMS_SUBSTITUICAO"), QStringLiteral("ALIQUOTA_ICMS"));
    // Enter on the nature of the empty last row leaves the items.
    g->colunaSaida = QStringLiteral("NATUREZA_OPERACAO");
    g->colunaChave = kCampoProdutoItem;
    g->destinoSaida = edtbanco ? edtbanco->codeEdit() : nullptr;
    g->sair = [this] {
        // The page that holds the bank field has to be current before that field can take the
        // focus.
        pc->setCurrentWidget(edtbanco->parentWidget());
        FocarNaPagina(edtbanco->codeEdit());
    };
    // Leaving the grid upwards starts from the product column and lands on the expense field
    // above.
    g->colunaSubida = kCampoProdutoItem;
    g->destinoSubida = edtdespesa;
}

// Runs the product search and gives back the code as text, as the code column expects. An empty
// text means that nothing was chosen.
QString Tfrmmov_pedido_venda_madereira::pesquisarProdutoItem()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    p.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_produto"));
    return r.escolheu() ? QString::number(r.codigo) : QString();
}

QString Tfrmmov_pedido_venda_madereira::pesquisarLoteItem()
{
    const ItemPedidoVenda item = itemDaLinha();
    const std::optional<QString> referencia = ReferenciaLoteProduto(*trquery1, EmpresaAtual, item.produto);
    // Without a reference for the product there is nothing to search lots by, so the search does
    // not open and the cell receives no code.
    if (!referencia)
        return {};
    RestaurarTelaAtiva restaurar{windowTitle()};
    const RespostaPesquisa r = pedidovenda::PesquisarLoteProducao(*referencia);
    return r.escolheu() ? QString::number(r.codigo) : QString();
}

// Only the lot column is checked on leaving; the others are let go at once. An empty dataset still
// counts while it is being edited, because that is the first item being typed.
bool Tfrmmov_pedido_venda_madereira::sairColunaItem(const QString& campo)
{
    auto& d = dbpedido_venda->dados;
    if (campo != QLatin1String("LOTE") || !d.isActive() || (d.isEmpty() && !d.isEditing()))
        return true;
    return pedidovenda::SairColunaLoteItem(*dbpedido_venda, *trquery1, EmpresaAtual);
}

// Decides whether the lot column may be left, from the row's product and lot. It takes the grid,
// transaction and company as arguments and uses nothing of the form. True lets the focus go, false
// keeps it.
bool pedidovenda::SairColunaLoteItem(GradeDetalhe& grade, db::Transaction& tr, int empresa)
{
    auto& d = grade.dados;
    if (!d.isActive() || (d.isEmpty() && !d.isEditing()))
        return true;
    const SaidaLoteItem s = VerificarSaidaLoteItem(tr, empresa, d.field(QStringLiteral("PRODUTO")).asInt(),
                                                   d.field(QStringLiteral("LOTE")).asInt());
    switch (s.acao) {
    case SaidaLoteItem::Segue:
        return true;
    case SaidaLoteItem::LimparLote:
        // A stored 0 is cleared to null as well as a real lot number. When the lot is already null
        // the test fails, so the row is not put into editing for nothing.
        if (d.field(QStringLiteral("LOTE")).asInt() != 0 || !d.field(QStringLiteral("LOTE")).isNull()) {
            if (!d.isEditing())
                d.edit();
            d.field(QStringLiteral("LOTE")).setValue(QVariant());
        }
        return true;
    case SaidaLoteItem::PerguntarLote:
        // The answer is inverted: yes to the question keeps the focus in the column so that the
        // lot can be typed, no lets it go.
        return !Confirmar(s.mensagem);
    case SaidaLoteItem::Recusar:
        MensagemAtencao(s.mensagem);
        // After the message, the grid's pending changes are cancelled along with the refused lot.
        grade.cancelar();
        return false;
    }
    // Each case above returns; this line covers a value outside them.
    return true;
}

void Tfrmmov_pedido_venda_madereira::aliquotaCabecalhoDoItem(double aliquota)
{
    // The grid works on the stored header, read again after every item: the
    // rate is stored at once so that the next reading keeps it.
    const int numero = inteiro("NUMERO");
    // A header still being inserted, or without a number, has no stored row to update; the rate
    // then goes to the header field alone.
    if (query1->state() != db::DatasetState::Insert && numero > 0) {
        trquery1->ensureActive();
        GravarAliquotaCabecalhoPedido(*trquery1, EmpresaAtual, numero, aliquota);
        // Commits the rate but keeps the transaction's context, so what is open on trquery1 can go
        // on being used.
        trquery1->commitRetaining();
    }
    ui::LoadingGuard guarda(*dsquery);
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("ALIQUOTA_ICMS")).setValue(aliquota);
}

QString Tfrmmov_pedido_venda_madereira::pesquisarNaturezaItem()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXDESCRICAO_NATUREZA");
    p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_NATUREZA");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_natureza_operacao"));
    // The nature's code is text, so it is taken from texto and not from the numeric code. An empty
    // code or one longer than 10 characters counts as nothing chosen.
    const QString codigo = r.texto.trimmed();
    return r.escolheu() && !codigo.isEmpty() && codigo.size() <= 10 ? codigo : QString();
}

void Tfrmmov_pedido_venda_madereira::pedidoFechadoNoItem(const QString& mensagem)
{
    // Another station closed the order while its items were typed here: the
    // order is shown again as stored, as the header's own refusal shows it,
    // once the grid's post has ended.
    const int numero = inteiro("NUMERO");
    // The order number was read before this message and is captured by value below, so the reload
    // does not depend on what the header holds when the timer fires.
    MensagemAtencao(mensagem);
    QTimer::singleShot(0, this, [this, numero] {
        {
            // The header's pending edit is dropped under the guard, whose block ends before the
            // order is loaded.
            ui::LoadingGuard guarda(*dsquery);
            if (query1->isEditing())
                query1->cancel();
        }
        carregar(numero);
        FocarNaPagina(edtnumero);
    });
}

// Loads the order again after an item was stored or deleted, then refreshes the freight total and
// puts the focus back. A header edit still pending is cancelled first, so header fields must have
// been saved by then, as entering the grid does.
void Tfrmmov_pedido_venda_madereira::relerCabecalhoAposItem()
{
    const int numero = inteiro("NUMERO");
    // The focus is noted before the reload, which may move it; a cell editor inside the grid
    // counts as being in the grid.
    QWidget* foco = QApplication::focusWidget();
    const bool naGrade = foco && (foco == dbpedido_venda || dbpedido_venda->isAncestorOf(foco));
    // The flag marks the reload as one caused by an item for as long as carregar runs.
    relendoAposItem_ = true;
    try {
        {
            ui::LoadingGuard guarda(*dsquery);
            if (query1->isEditing())
                query1->cancel();
        }
        carregar(numero);
    } catch (...) {
        // The flag is cleared on failure too; otherwise later loads would still pass for a reload
        // after an item.
        relendoAposItem_ = false;
        throw;
    }
    relendoAposItem_ = false;
    mostrarTotalFrete();
    // The typing goes on where it was (no new entering of the grid).
    if (naGrade && QApplication::focusWidget() != dbpedido_venda && !dbpedido_venda->isAncestorOf(QApplication::focusWidget()))
        dbpedido_venda->setFocus(Qt::PopupFocusReason);
}

void Tfrmmov_pedido_venda_madereira::mostrarTotalFrete()
{
    // isVisibleTo asks whether the field would show once the form does, so this also works before
    // the form is on screen. A hidden field spares the query.
    if (!edttotal_frete_unitario->isVisibleTo(this))
        return;
    // An order not yet stored has no items to add up, so it shows zero without asking the
    // database.
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    trquery1->ensureActive();
    edttotal_frete_unitario->setText(
        os::formatNumber(novo ? 0.0 : CalcularFreteUnitarioTotal(*trquery1, EmpresaAtual, inteiro("NUMERO")), 2));
}
