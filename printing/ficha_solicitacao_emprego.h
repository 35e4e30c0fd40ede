#pragma once
// "Solicitação Emprego" of the print hub: one job application with the
// applicant's photo and former jobs, on the text printer through
// "docs/solicitacao_emprego.kvp" (38 values) or as the graphic form
// qr_solicitacao_emprego (one band per former job).
#include "printing/layouts_financeiros.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QVariantMap>

class QWidget;

// One row per former job (ISE_ columns; one row with them null when there
// are none), the application's columns repeated; empty when there is no
// such application.
QList<QVariantMap> LinhasSolicitacaoEmprego(int empresa, int cadastro);

// The 38 template values, from the first row.
QStringList ValoresSolicitacaoEmprego(const QVariantMap& linha);

// The photo of the application, decoded from the bytes stored (no file is
// written); a null image when there is none or it is no readable picture.
QImage FotoSolicitacaoEmprego(const QVariant& foto);

// qr_solicitacao_emprego, A4 portrait; hoje dates the age and the time
// since the last job.
class LayoutSolicitacaoEmprego : public LayoutDocumento {
public:
    LayoutSolicitacaoEmprego(const QList<QVariantMap>& linhas, const QDate& hoje);
    // The photo the frame shows (null: an empty frame).
    const QImage& foto() const { return foto_; }

private:
    QImage foto_;
};

// The application NumeroDocumento of EmpresaAtual to the destination asked.
bool ImprimirSolicitacaoEmprego(QWidget* dono);
