/*
 * Prints one purchase entry register: a header block with its data, a table of its items, and
 * totals over a signature line. ImprimirRegistroEntrada confirms with the user, then builds an
 * ImpressaoRegistro, which runs the query in its own transaction and has montar lay out the bands.
 * The bands name query columns as strings, so a column renamed in SqlImpressaoRegistro must be
 * renamed here too. The heading travels through the global TituloRelatorio, which the constructor
 * sets for each print.
 */
#include "purchase_invoice/impressao_registro_entrada.h"

#include "purchase_invoice/registro_entrada_banco.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

namespace registro_entrada {
namespace impressao_registro {

// Rows advance by AlturaLinha, which leaves 2 units between one text and the next.
constexpr double AlturaTexto = 11;
constexpr double AlturaLinha = 13;

// "Rótulo" code "-" name at x, for the pairs of the header.
void par(report::Band& b, double x, double y, double largura, const QString& rotulo, const QString& codigo,
         const QString& nome)
{
    constexpr double r = 78;
    b.addLabel({x, y, r, AlturaTexto}, rotulo).setBold();
    // The column names are captured by value because the function runs later, when the report is
    // produced; the callers' temporaries are gone by then.
    b.addComputed({x + r, y, largura - r, AlturaTexto}, [codigo, nome](const report::Context& c) -> QVariant {
        const QString cod = c.text(codigo).trimmed();
        const QString n = c.text(nome).trimmed();
        // Nothing is printed only when both parts are blank. With one missing the separator stays,
        // so code 12 without a name gives "12 - ".
        if (cod.isEmpty() && n.isEmpty())
            return QString();
        return cod + QStringLiteral(" - ") + n;
    });
}

void texto(report::Band& b, double x, double y, double largura, const QString& rotulo, const QString& campo,
           const QString& mascara = QString())
{
    // Same label width as in par, so values of both kinds line up in a column.
    constexpr double r = 78;
    b.addLabel({x, y, r, AlturaTexto}, rotulo).setBold();
    b.addField({x + r, y, largura - r, AlturaTexto}, campo, mascara);
}

void montar(report::Layout& l)
{
    l.font = report::defaultFont(8);
    const double largura = l.width();
    const double meio = largura / 2;

    // Company, title, date, time and page.
    report::Band& p = l.pageHeader;
    const double direita = 110;
    p.addComputed({0, 0, largura - direita, 14},
                  [](const report::Context&) -> QVariant {
                      return ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO).trimmed();
                  })
        .setBold()
        .setPointSize(10);
    p.addSystemText({largura - direita, 0, direita, AlturaTexto}, QStringLiteral("Data..: {date}"), Qt::AlignRight);
    p.addSystemText({largura - direita, 12, direita, AlturaTexto}, QStringLiteral("Hora..: {time}"), Qt::AlignRight);
    p.addSystemText({largura - direita, 24, direita, AlturaTexto}, QStringLiteral("Página..: {page}"), Qt::AlignRight);
    // The global is read when the heading is computed, not while the layout is built.
    p.addComputed({0, 22, largura - direita, 14}, [](const report::Context&) -> QVariant { return TituloRelatorio; })
        .setBold()
        .setPointSize(10);
    p.addLine(40);
    p.height = 42;

    // The register's data, once.
    report::Band& t = l.title;
    // Six rows starting at 4 and 13 apart put the notes at y = 69, so the band's height ends up as
    // 69 + 13 + 4 = 86. A new row needs its own step of y for the height to follow.
    double y = 4;
    par(t, 0, y, meio, QStringLiteral("Fornecedor:"), QStringLiteral("FORNECEDOR"), QStringLiteral("NOME_FORNECEDOR"));
    texto(t, meio, y, meio, QStringLiteral("Emissão:"), QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    y += AlturaLinha;
    texto(t, 0, y, meio, QStringLiteral("Placa:"), QStringLiteral("PLACA"));
    par(t, meio, y, meio, QStringLiteral("Motorista:"), QStringLiteral("MOTORISTA"), QStringLiteral("NOME_MOTORISTA"));
    y += AlturaLinha;
    par(t, 0, y, meio, QStringLiteral("Transportadora:"), QStringLiteral("TRANSPORTADORA"),
        QStringLiteral("NOME_TRANSPORTADORA"));
    par(t, meio, y, meio, QStringLiteral("Empreiteiro:"), QStringLiteral("EMPREITEIRO"), QStringLiteral("NOME_EMPREITEIRO"));
    y += AlturaLinha;
    par(t, 0, y, meio, QStringLiteral("Carregador:"), QStringLiteral("CARREGADOR"), QStringLiteral("NOME_CARREGADOR"));
    par(t, meio, y, meio, QStringLiteral("Propriedade:"), QStringLiteral("PROPRIEDADE"),
        QStringLiteral("DESCRICAO_PROPRIEDADE"));
    y += AlturaLinha;
    texto(t, 0, y, meio, QStringLiteral("Ticket Balança:"), QStringLiteral("TICKET_BALANCA"));
    texto(t, meio, y, meio / 2, QStringLiteral("Reboque 1:"), QStringLiteral("PLACA_REBOQUE_1"));
    texto(t, meio + meio / 2, y, meio / 2, QStringLiteral("Reboque 2:"), QStringLiteral("PLACA_REBOQUE_2"));
    y += AlturaLinha;
    t.addLabel({0, y, 78, AlturaTexto}, QStringLiteral("Observações:")).setBold();
    t.addMemo({78, y, largura - 78, AlturaTexto}, QStringLiteral("OBSERVACAO"));
    t.height = y + AlturaLinha + 4;

    // Columns: code, description, three weights, unit value, total.
    const double x[] = {0, 50, 250, 310, 370, 430, 490};
    const double fim = largura;
    // Each column ends 2 units before the next one starts: column 1 is 250 - 50 - 2 = 198 wide.
    // The last has no next start and takes what is left of the page, so the layout must be wider
    // than 492.
    const auto larguraColuna = [&](int i) { return (i < 6 ? x[i + 1] : fim) - x[i] - 2; };
    const char* titulos[] = {"Produto", "Descrição do Produto", "Peso Bruto", "Peso Tara", "Peso Liq.", "Valor Unit.",
                             "Valor Total"};
    report::Band& c = l.columnHeader;
    for (int i = 0; i < 7; ++i)
        c.addLabel({x[i], 2, larguraColuna(i), AlturaTexto}, QString::fromUtf8(titulos[i]),
                   i >= 2 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    c.addLine(AlturaLinha + 1);
    c.height = AlturaLinha + 3;

    const QString peso = QStringLiteral(",0.000"), valor = QStringLiteral(",0.00");
    // Same order as the titles and the x positions; the three arrays are read with one index.
    const char* campos[] = {"PRODUTO", "DESCRICAO_PRODUTO", "PESO_BRUTO", "PESO_TARA", "PESO_LIQUIDO_FINAL",
                            "VALOR_UNITARIO", "VALOR_TOTAL"};
    report::Band& d = l.detail;
    // Columns 0 and 1 are left-aligned text without a mask, 2 to 4 are weights with three
    // decimals, 5 and 6 are values with two.
    for (int i = 0; i < 7; ++i)
        d.addField({x[i], 0, larguraColuna(i), AlturaTexto}, QString::fromLatin1(campos[i]),
                   i < 2 ? QString() : (i < 5 ? peso : valor), i >= 2 ? Qt::AlignRight : Qt::AlignLeft);
    d.height = AlturaLinha;

    report::Band& s = l.summary;
    s.addLine(1);
    // The label spans the first two columns and stops before the first total.
    s.addLabel({x[0], 4, x[2] - 2, AlturaTexto}, QStringLiteral("TOTAL GERAL:")).setBold();
    for (int i = 2; i < 7; ++i)
        s.addTotal({x[i], 4, larguraColuna(i), AlturaTexto}, report::TotalKind::Sum, QString::fromLatin1(campos[i]),
                   i < 5 ? peso : valor)
            .setBold();
    // The signature line, centred under the totals.
    const double assinatura = 220;
    s.addLine(60, (largura - assinatura) / 2, (largura + assinatura) / 2);
    s.addLabel({(largura - assinatura) / 2, 63, assinatura, AlturaTexto}, QStringLiteral("Assinatura"), Qt::AlignHCenter);
    s.height = 80;
    MontarRodapePadrao(l);
}

} // namespace impressao_registro

ImpressaoRegistro::ImpressaoRegistro(int numero)
{
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    // The query is built on this transaction, which is made active before the query is opened.
    tr_->ensureActive();
    consulta_ = std::make_unique<db::Query>(*tr_, SqlImpressaoRegistro());
    consulta_->setInt("EMPRESA", EmpresaAtual);
    consulta_->setInt("NUMERO", numero);
    consulta_->open();
    encontrado_ = !consulta_->isEmpty();
    // The source receives a bare pointer to the query and the report the address of the source, so
    // this object must stay in place, with the query alive, while the report is in use.
    fonte_.definir(consulta_.get());
    relatorio_.setDataSource(&fonte_);
    TituloRelatorio = QStringLiteral("Registro de Entrada Nº %1").arg(numero);
    relatorio_.setTitle(TituloRelatorio);
    impressao_registro::montar(relatorio_.layout());
}

// False comes back when the user declines or the register has no rows; otherwise the result is
// that of SaidaRelatorio. The data is checked before the destination is asked, so an empty
// register never raises that question. NumeroDocumento is set first and keeps the new number even
// after a refusal.
bool ImprimirRegistroEntrada(int numero, QWidget* pai)
{
    NumeroDocumento = numero;
    if (!Confirmar(QStringLiteral("Deseja imprimir o Registro de Entrada?")))
        return false;
    ImpressaoRegistro impressao(numero);
    if (!impressao.encontrado()) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return false;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, pai);
    // The output runs while `impressao` is still in scope, since the report depends on the query
    // it owns.
    return SaidaRelatorio(impressao.relatorio(), destino, pai);
}

} // namespace registro_entrada
