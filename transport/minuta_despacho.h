#pragma once
// The dispatch note a carrier signs when it collects goods: the issued sales
// invoices of a period handed to each carrier, read into a selection list,
// and its two layouts (one page per carrier, or a summary of all).
#include "transport/cabecalho_empresa.h"

#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

struct FiltroMinutaDespacho {
    QDate inicial;
    QDate final;
    int transportadora = 0; // 0: every carrier
    int cliente = 0;        // 0: every customer
};

// One row of the selection list.
struct NotaMinutaDespacho {
    int serie = 0;
    int numero = 0;
    QDate emissao;
    int cliente = 0;
    QString nomeCliente;
    QString nomeCidadeCliente;
    QString estadoCliente;
    double volume = 0;
    double pesoBruto = 0;
    double totalNotaFiscal = 0;
    bool selecionada = true; // REGISTRO_SELECIONADO "2"
    int transportadora = 0;  // 0: none
    QString nomeTransportadora;
    QString cnpjCpfTransportadora;
    QString ieRgTransportadora;
    QString enderecoTransportadora;
    QString bairroTransportadora;
    QString cepTransportadora;
    QString foneTransportadora;
    QString faxTransportadora;
    QString nomeCidadeTransportadora;
    QString estadoTransportadora;
};

// The company's invoices issued ("Faturada", "NFE Autorizada") in the period,
// both dates included, of the carrier and customer when given; ordered by
// carrier (those without one first), issue date, series and number.
QList<NotaMinutaDespacho> LerNotasMinutaDespacho(db::Transaction& tr, const FiltroMinutaDespacho& filtro);

// The selected invoices as the rows the layouts read, in list order.
void PreencherLinhasMinutaDespacho(const QList<NotaMinutaDespacho>& notas, report::MemoryDataSource& linhas);

// The company's letterhead and the sender's contact on the separate layout.
struct EmitenteMinutaDespacho : EmpresaCabecalho {
    QString contato;
    QDate hoje;
};
enum class LayoutMinutaDespacho { PorTransportadora, Resumida };
void MontarMinutaDespacho(report::Report& relatorio, LayoutMinutaDespacho tipo, const EmitenteMinutaDespacho& e);
